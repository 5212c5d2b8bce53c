// Resource identifiers of the shared Win32 helpers (1000-1009, the start of the
// application's range).
#pragma once

// Captions of the standard message dialogs.
#define IDS_DLG_WARNING 1000
#define IDS_DLG_ERROR 1001
#define IDS_DLG_INFORMATION 1002
#define IDS_DLG_CONFIRM 1003

// The first exception a window procedure caught (base/uHandlerErrors_win).
#define IDS_HANDLER_ERROR 1004
