#pragma once
// Resource identifiers of the tray icon, drawn icons, chart and gauge (3500-3999).

#define IDS_TRAY_TIP_CPU 3500
#define IDS_TRAY_TIP_MEMORY 3501
#define IDS_TRAY_TIP_TOP 3502
