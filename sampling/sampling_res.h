#pragma once
// Resource identifiers of resource sampling (2000-2999).
