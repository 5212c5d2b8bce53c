#include "base/uLow.h"

int HighAnswer() { return 41; }
