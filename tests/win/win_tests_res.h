// Resource identifiers of the Windows tests' own executable.
#pragma once

// An empty dialog template for the side-window base.
#define IDD_TEST_DIALOG 100
