#include "data/DataStatics.h"

#include "data/StaticDataMgr.h"

namespace rs {

void ResetDataStatics() { StaticDataMgr::ResetForTests(); }

}  // namespace rs
