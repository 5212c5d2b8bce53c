#pragma once
// Resource identifiers of the application core (1000-1999).
