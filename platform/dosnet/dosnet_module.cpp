// DOS-resident stack: built out with its own issue.
