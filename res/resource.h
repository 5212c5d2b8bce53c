#pragma once
// Resource identifiers. Each area keeps its own range in its own header:
//   base 1000-1009, app 1010-1999, sampling 2000-2999 (none so far), ui widget 3000-3499, ui tray/icons/chart 3500-3999, ui side windows 4000-4999,
//   cpuinfo library 5000-6499, CPU information window 6500-6999.
#include "base/base_res.h"
#include "app/app_res.h"
#include "ui/ui_res.h"
#include "ui/ui_tray_res.h"
#include "ui/forms_res.h"
#include "cpuinfo/cpuinfo_res.h"
#include "cpuinfo/InfoForm_res.h"
