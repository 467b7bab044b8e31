// Module start-up of FTPCORE.
