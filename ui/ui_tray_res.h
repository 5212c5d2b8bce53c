#pragma once
// Resource identifiers of the tray icon, drawn icons, chart and gauge (3500-3999).
