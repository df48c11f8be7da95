#pragma once
// Small helpers shared by the files of the playing state (GS_Game*.cpp); not for other folders.
#include "platform/physics/Physics.h"
#include "platform/scene/SceneObject.h"
#include "play/GameLogic.h"
#include "progress/ItemMgr.h"

namespace rs::gs_game {

inline GameLogic* Logic() { return GameLogic::mInstance; }
inline bool HasResult() { return Logic() && Logic()->mGameResult != EGameResult::NotYet; }
inline RigidBody* BodyOf(SceneObject* obj) { return obj ? obj->Get<RigidBody>() : nullptr; }
inline void FreezeTurn(SceneObject* centre, bool freeze) {
    if (RigidBody* body = BodyOf(centre)) body->FreezeRotation(freeze);
}
inline int OwnedItems(int id) { return ItemMgr::mInstance ? ItemMgr::mInstance->GetItemCnt(id) : 0; }

}  // namespace rs::gs_game
