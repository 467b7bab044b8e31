// JSB socket module: built out with the socket issue.
