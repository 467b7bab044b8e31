// Module start-up of UIKIT.
