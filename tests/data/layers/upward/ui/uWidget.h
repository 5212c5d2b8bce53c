#pragma once
#include "base/uHelper_win.h"
