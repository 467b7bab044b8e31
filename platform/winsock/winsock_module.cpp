// Windows Sockets module: built out with the socket issue.
