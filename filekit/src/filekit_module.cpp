// Module start-up of FILEKIT.
