#pragma once
#include "sampling/uB.h"
