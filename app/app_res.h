// Resource identifiers of the application core (1010-1999; 1000-1009 are base/base_res.h).
#pragma once

// The program's icon.
#define IDI_APP 1

// Autorun and performance-counter questions; %s is the application title.
#define IDS_INSTALL_PROMPT 1010
#define IDS_UNINSTALL_RUNNING 1011
#define IDS_PERF_DISABLED 1012

// Registry errors; %s is the key path or the value name.
#define IDS_ERR_CREATE_KEY 1020
#define IDS_ERR_SET_DATA 1021
#define IDS_ERR_DATA_TYPE 1022

// A save of the settings that no place took; %s is the settings file's path.
#define IDS_SAVE_FAILED 1030
#define IDS_SAVE_LOST 1031
#define IDS_SAVE_READ_ONLY 1032
#define IDS_SAVE_NOT_A_FILE 1033
#define IDS_SAVE_NO_REASON 1034
