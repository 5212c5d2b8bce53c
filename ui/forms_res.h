#pragma once
// Resource identifiers of the settings, statistics and about windows (4000-4999).
