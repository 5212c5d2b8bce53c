#pragma once
#include "sampling/uA.h"
