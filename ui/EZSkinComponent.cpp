#include "ui/EZSkinComponent.h"

CLX_IMPLEMENT_DYNAMIC(IEZSkinComponent, CObject)

bool IEZSkinComponent::LoadFromIni(IEZSkinIni*, int)
{
    return false;
}

bool IEZSkinComponent::Reset()
{
    return false;
}

void IEZSkinComponent::Free() {}

bool IEZSkinComponent::IsInitialised() const
{
    return false;
}
