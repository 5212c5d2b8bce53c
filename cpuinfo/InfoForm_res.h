#pragma once
// Resource identifiers of the CPU information window (6500-6999).
