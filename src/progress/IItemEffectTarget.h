#pragma once
// What an item's effect needs from the level being played. The playing state implements it and
// registers itself with ItemMgr::SetPlayState while it exists.
namespace rs {

class IItemEffectTarget {
public:
    virtual ~IItemEffectTarget() = default;
    // The shooter's aiming line with its wall reflections (also shows the laser effect and
    // plays "UseLaserItem").
    virtual void SetShootingLineReflection(bool on) = 0;
    // Shows the play state's laser object (objectLaser).
    virtual void ShowLaserObject() = 0;
    // Runs the spin wheel on the cluster.
    virtual void SpinWheel() = 0;
};

}  // namespace rs
