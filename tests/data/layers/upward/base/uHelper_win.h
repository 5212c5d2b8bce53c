#pragma once
#include "ui/uWidget.h"
