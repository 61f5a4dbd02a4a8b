#pragma once

/// How a locked T piece sat in its slot, as the scoring rules see it.
enum TSpinType : int { NO_TSPIN = 0, TSPIN = 1, TSPIN_MINI = 2 };
