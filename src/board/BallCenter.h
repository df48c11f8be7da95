#pragma once
// Marks the centre ball object. Its body turns the cluster; it has no behaviour of its own.
#include "platform/scene/Component.h"

namespace rs {

class BallCenter : public Component {};

}  // namespace rs
