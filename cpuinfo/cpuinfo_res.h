#pragma once
// Resource identifiers of the CPU identification library and window (5000-6999).
