#include "play/GS_Result.h"

#include "platform/Log.h"

namespace rs {

void GS_Result::OnStateEnter(const std::string& param) {
    mReason = param;
    ++mEnterCount;
    Log::Info("GS_Result:OnStateEnter:" + param);
}

void GS_Result::OnStateExit(const std::string& /*param*/) {}

}  // namespace rs
