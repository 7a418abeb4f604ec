// What the module's exported entry points do: the class factory of
// TPluginObject, unload permission, the registration record of the COM class
// and the system-and-class name query. The exports in plugin/module forward here.
#pragma once

#include <cstdint>
#include <string>

#include "host/com/ComTypes.h"

HRESULT plgDllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv);
// S_OK when no object lives and no client holds a lock on the server.
HRESULT plgDllCanUnloadNow();
// Outstanding LockServer locks.
int plgZamkyServeru();

// Length of "<system name>.<class name>" in characters; when buffer is not
// null, also the text in code page 1250 followed by a zero byte.
std::int32_t plgPluginGetSysAndClassName(char* buffer);
// UTF-8 to Windows-1250; characters the code page lacks become '?'.
std::string plgDoWindows1250(const std::string& utf8);

// The registration record "<ProgID>.reg" in the folder: ProgID, CLSID, module
// path and threading model, written atomically. Idempotent.
HRESULT plgZapisRegistraci(const std::string& slozka, const std::string& cestaModulu);
// Removes the record; a missing record is success.
HRESULT plgSmazRegistraci(const std::string& slozka);
// File name of the record in the folder.
std::string plgSouborRegistrace(const std::string& slozka);
// The folder of the registration record: VODOVI_REGISTRY_DIR, else "registry"
// beside the module file.
std::string plgSlozkaRegistrace(const std::string& cestaModulu);
