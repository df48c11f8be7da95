#include "data/DataStatics.h"

#include "data/StaticDataMgr.h"
#include "data/StringMgr.h"

namespace rs {

void ResetDataStatics() {
    StaticDataMgr::ResetForTests();
    // The language is read again (saved choice, else the locale) on the next lookup.
    StringMgr::Reset();
}

}  // namespace rs
