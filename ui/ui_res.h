#pragma once
// Resource identifiers of the widget, tray and drawn icons (3000-3499).
