// Resource identifiers of the application core (1000-1999).
#pragma once

// Captions of the standard message dialogs.
#define IDS_DLG_WARNING 1000
#define IDS_DLG_ERROR 1001
#define IDS_DLG_INFORMATION 1002
#define IDS_DLG_CONFIRM 1003

// Autorun and performance-counter questions; %s is the application title.
#define IDS_INSTALL_PROMPT 1010
#define IDS_UNINSTALL_RUNNING 1011
#define IDS_PERF_DISABLED 1012

// Registry errors; %s is the key path or the value name.
#define IDS_ERR_CREATE_KEY 1020
#define IDS_ERR_SET_DATA 1021
#define IDS_ERR_DATA_TYPE 1022
