// A skin component: the pictures, colours and fonts of one control class,
// set up from built-in defaults or from a skin file.
#pragma once

#include "platform/RuntimeClass.h"

class IEZSkinIni;

// The interface; its own operations do nothing and answer false.
class IEZSkinComponent : public CObject
{
    CLX_DECLARE_DYNAMIC(IEZSkinComponent)

public:
    // Sets the component up from the reader's values; flag non-zero: each
    // value that is missing falls back to the built-in default.
    virtual bool LoadFromIni(IEZSkinIni* reader, int flag);
    // Sets the built-in defaults.
    virtual bool Reset();
    // Releases what the component holds.
    virtual void Free();
    virtual bool IsInitialised() const;
};
