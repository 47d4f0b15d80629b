#pragma once
// NamedControlMap: the GUI's named controls, name -> (control ID, window ID or -1), in name order. A name is
// given with GUI.SetNextControlName and taken by the next control-ID request that may be named; focusing a
// name later looks it up here.

#include "Runtime/Core/Containers/CoreString.h"

#include <map>

class NamedControlMap
{
  public:
    struct Entry
    {
        int controlID;
        int windowID; // -1 outside windows
    };

    void Set(const core::string& name, int controlID, int windowID) { m_Entries[name] = Entry{controlID, windowID}; }
    // The first name in name order registered with the ID; "" when none.
    core::string FindNameOfControl(int controlID) const;
    // Null when the name is not registered.
    const Entry* Find(const core::string& name) const;
    size_t GetCount() const { return m_Entries.size(); }

  private:
    std::map<core::string, Entry> m_Entries;
};

// The GUI state's name for it.
using GUINamedControls = NamedControlMap;
