/*
 * Wipes the stored settings on creation; the flush makes the wipe lasting.
 */
#include "menus/start/DeleteData.h"

#ifndef NDEBUG
#include "platform/Log.h"
#include "platform/settings/Settings.h"

namespace rs {

void DeleteData::OnCreate() {
    Settings::DeleteAll();
    Settings::Flush();
    Log::Info("所有存档数据已清除");
}

}  // namespace rs
#endif
