// The host's plug-in type library (ddPlugin_TLB): the interfaces the host
// hands to the plug-in (IVodovi, IHeQuery) and the ones the plug-in implements
// (IHePlugin2, DUvEdured3). Slot order is the binary contract: every method
// keeps its index; slots the plug-in never calls stay as reserved placeholders
// (a default E_NOTIMPL body does not change the vtable layout).
#pragma once

#include "host/com/ComTypes.h"

inline constexpr IID IID_IVodovi = {0xB14756BC, 0x2A8D, 0x4697, {0xB7, 0x44, 0x53, 0x0D, 0x82, 0xA6, 0x28, 0xDA}};
inline constexpr IID IID_IHeQuery = {0xBF709E36, 0x6321, 0x492B, {0x9D, 0x76, 0x9C, 0x71, 0x25, 0x89, 0xFA, 0x24}};
inline constexpr IID IID_IHePlugin2 = {0x473C7D89, 0xF220, 0x497E, {0x8E, 0x8E, 0x9B, 0x19, 0x05, 0xFA, 0xCB, 0x0D}};
inline constexpr IID IID_DUvEdured3 = {0xB1368F77, 0xDE3D, 0x4EBD, {0xA2, 0x9C, 0x27, 0x11, 0x5B, 0x4D, 0x54, 0x37}};

// IHeQuery: a forward/backward cursor over one result set, positioned on the first row.
struct IHeQuery : IUnknown {
  /*  0 */ virtual HRESULT STDMETHODCALLTYPE FieldValueAt(std::int32_t index, VARIANT* value) = 0;
  /*  1 */ virtual HRESULT STDMETHODCALLTYPE FieldValue(BSTR column, VARIANT* value) = 0;
  /*  2 */ virtual HRESULT STDMETHODCALLTYPE AtEnd(VARIANT_BOOL* atEnd) = 0;
  /*  3 */ virtual HRESULT STDMETHODCALLTYPE Next() = 0;
  /*  4 */ virtual HRESULT STDMETHODCALLTYPE Reserved4() { return E_NOTIMPL; }
  /*  5 */ virtual HRESULT STDMETHODCALLTYPE RecordCount(std::int32_t* count) = 0;
  /*  6 */ virtual HRESULT STDMETHODCALLTYPE Reserved6() { return E_NOTIMPL; }
  /*  7 */ virtual HRESULT STDMETHODCALLTYPE Prior() = 0;
  /*  8 */ virtual HRESULT STDMETHODCALLTYPE Reserved8() { return E_NOTIMPL; }
  /*  9 */ virtual HRESULT STDMETHODCALLTYPE Reserved9() { return E_NOTIMPL; }
  /* 10 */ virtual HRESULT STDMETHODCALLTYPE FindColumn(BSTR column, IUnknown** field) = 0;
  /* 11 */ virtual HRESULT STDMETHODCALLTYPE Reserved11() { return E_NOTIMPL; }
  /* 12 */ virtual HRESULT STDMETHODCALLTYPE AtStart(VARIANT_BOOL* atStart) = 0;
  /* 13 */ virtual HRESULT STDMETHODCALLTYPE Reserved13() { return E_NOTIMPL; }
  /* 14 */ virtual HRESULT STDMETHODCALLTYPE Reserved14() { return E_NOTIMPL; }
  /* 15 */ virtual HRESULT STDMETHODCALLTYPE Reserved15() { return E_NOTIMPL; }
  /* 16 */ virtual HRESULT STDMETHODCALLTYPE Reserved16() { return E_NOTIMPL; }
  /* 17 */ virtual HRESULT STDMETHODCALLTYPE Reserved17() { return E_NOTIMPL; }

 protected:
  ~IHeQuery() = default;
};

// IVodovi: the host as the plug-in sees it (database, browse, message boxes).
struct IVodovi : IUnknown {
  /*  0 */ virtual HRESULT STDMETHODCALLTYPE CurrentRecordKey(VARIANT* key) = 0;
  /*  1 */ virtual HRESULT STDMETHODCALLTYPE MarkedRecordKeys(BSTR* keys) = 0;
  /*  2 */ virtual HRESULT STDMETHODCALLTYPE BrowseNumber(std::int32_t* browse) = 0;
  /*  3 */ virtual HRESULT STDMETHODCALLTYPE Reserved3() { return E_NOTIMPL; }
  /*  4 */ virtual HRESULT STDMETHODCALLTYPE Reserved4() { return E_NOTIMPL; }
  /*  5 */ virtual HRESULT STDMETHODCALLTYPE Reserved5() { return E_NOTIMPL; }
  /*  6 */ virtual HRESULT STDMETHODCALLTYPE Reserved6() { return E_NOTIMPL; }
  /*  7 */ virtual HRESULT STDMETHODCALLTYPE CurrentPeriodID(std::int32_t* periodId) = 0;
  /*  8 */ virtual HRESULT STDMETHODCALLTYPE Reserved8() { return E_NOTIMPL; }
  /*  9 */ virtual HRESULT STDMETHODCALLTYPE Reserved9() { return E_NOTIMPL; }
  /* 10 */ virtual HRESULT STDMETHODCALLTYPE Reserved10() { return E_NOTIMPL; }
  /* 11 */ virtual HRESULT STDMETHODCALLTYPE Reserved11() { return E_NOTIMPL; }
  /* 12 */ virtual HRESULT STDMETHODCALLTYPE UiFontName(BSTR* name) = 0;
  /* 13 */ virtual HRESULT STDMETHODCALLTYPE UiFontHeight(std::int32_t* height) = 0;
  /* 14 */ virtual HRESULT STDMETHODCALLTYPE UiFontCharset(std::int32_t* charset) = 0;
  /* 15 */ virtual HRESULT STDMETHODCALLTYPE RunSQL(BSTR sql) = 0;
  /* 16 */ virtual HRESULT STDMETHODCALLTYPE OpenQuery(BSTR sql, IHeQuery** query) = 0;
  /* 17 */ virtual HRESULT STDMETHODCALLTYPE RefreshBrowse(VARIANT_BOOL keepPosition) = 0;
  /* 18 */ virtual HRESULT STDMETHODCALLTYPE LocateInBrowse(BSTR column, VARIANT value, VARIANT_BOOL* found) = 0;
  /* 19 */ virtual HRESULT STDMETHODCALLTYPE Reserved19() { return E_NOTIMPL; }
  /* 20 */ virtual HRESULT STDMETHODCALLTYPE MainWindowHandle(std::int32_t* handle) = 0;
  /* 21 */ virtual HRESULT STDMETHODCALLTYPE AppIconHandle(std::int32_t* handle) = 0;
  /* 22 */ virtual HRESULT STDMETHODCALLTYPE ShowWarning(BSTR text) = 0;
  /* 23 */ virtual HRESULT STDMETHODCALLTYPE ShowError(BSTR text) = 0;
  /* 24 */ virtual HRESULT STDMETHODCALLTYPE AskYesNo(BSTR question, VARIANT_BOOL defaultYes, VARIANT_BOOL* yes) = 0;
  /* 25 */ virtual HRESULT STDMETHODCALLTYPE RunHostFunction(std::int32_t function, BSTR parameter) = 0;
  /* 26 */ virtual HRESULT STDMETHODCALLTYPE Reserved26() { return E_NOTIMPL; }
  /* 27 */ virtual HRESULT STDMETHODCALLTYPE Reserved27() { return E_NOTIMPL; }
  /* 28 */ virtual HRESULT STDMETHODCALLTYPE Reserved28() { return E_NOTIMPL; }
  /* 29 */ virtual HRESULT STDMETHODCALLTYPE Reserved29() { return E_NOTIMPL; }
  /* 30 */ virtual HRESULT STDMETHODCALLTYPE EditorLockNumber(std::int16_t* lockNumber) = 0;
  /* 31 */ virtual HRESULT STDMETHODCALLTYPE ColumnCaption(BSTR tableDotColumn, BSTR* caption) = 0;
  /* 32 */ virtual HRESULT STDMETHODCALLTYPE ColumnCaption2(BSTR tableDotColumn, BSTR* caption) = 0;
  /* 33 */ virtual HRESULT STDMETHODCALLTYPE Reserved33() { return E_NOTIMPL; }
  /* 34 */ virtual HRESULT STDMETHODCALLTYPE HostVersion(std::int64_t* packedVersion) = 0;
  /* 35 */ virtual HRESULT STDMETHODCALLTYPE SQLServerVersion(std::int32_t* version) = 0;
  /* 36 */ virtual HRESULT STDMETHODCALLTYPE ExternalActionID(std::int32_t* actionId) = 0;
  /* 37 */ virtual HRESULT STDMETHODCALLTYPE AskYesNoCancel(BSTR question, std::int32_t flags, std::int32_t* answer) = 0;
  /* 38 */ virtual HRESULT STDMETHODCALLTYPE BrowseCursor(IHeQuery** cursor) = 0;
  /* 39 */ virtual HRESULT STDMETHODCALLTYPE BrowseTableName(BSTR* tableName) = 0;
  /* 40 */ virtual HRESULT STDMETHODCALLTYPE Reserved40() { return E_NOTIMPL; }
  /* 41 */ virtual HRESULT STDMETHODCALLTYPE Reserved41() { return E_NOTIMPL; }
  /* 42 */ virtual HRESULT STDMETHODCALLTYPE OwnerVodovi(IVodovi** owner) = 0;
  /* 43 */ virtual HRESULT STDMETHODCALLTYPE HostInstanceNumber(std::int32_t* instance) = 0;
  /* 44 */ virtual HRESULT STDMETHODCALLTYPE PickFromBrowse(std::int32_t browse, BSTR showColumn, BSTR keyColumn, VARIANT* startValue, VARIANT* key, BSTR filter, BSTR title, VARIANT_BOOL reserved1, VARIANT_BOOL reserved2, VARIANT_BOOL readOnly, std::int32_t mode, VARIANT_BOOL* chosen) = 0;
  /* 45 */ virtual HRESULT STDMETHODCALLTYPE ImportDefinitionFile(std::int32_t kind, BSTR fileName, VARIANT_BOOL* imported) = 0;
  /* 46 */ virtual HRESULT STDMETHODCALLTYPE InstallationCode(BSTR* code) = 0;
  /* 47 */ virtual HRESULT STDMETHODCALLTYPE Reserved47() { return E_NOTIMPL; }
  /* 48 */ virtual HRESULT STDMETHODCALLTYPE Reserved48() { return E_NOTIMPL; }
  /* 49 */ virtual HRESULT STDMETHODCALLTYPE Reserved49() { return E_NOTIMPL; }
  /* 50 */ virtual HRESULT STDMETHODCALLTYPE Reserved50() { return E_NOTIMPL; }
  /* 51 */ virtual HRESULT STDMETHODCALLTYPE Reserved51() { return E_NOTIMPL; }
  /* 52 */ virtual HRESULT STDMETHODCALLTYPE Reserved52() { return E_NOTIMPL; }
  /* 53 */ virtual HRESULT STDMETHODCALLTYPE SystemDatabaseName(BSTR* name) = 0;
  /* 54 */ virtual HRESULT STDMETHODCALLTYPE Reserved54() { return E_NOTIMPL; }
  /* 55 */ virtual HRESULT STDMETHODCALLTYPE Reserved55() { return E_NOTIMPL; }
  /* 56 */ virtual HRESULT STDMETHODCALLTYPE Reserved56() { return E_NOTIMPL; }
  /* 57 */ virtual HRESULT STDMETHODCALLTYPE Reserved57() { return E_NOTIMPL; }
  /* 58 */ virtual HRESULT STDMETHODCALLTYPE Reserved58() { return E_NOTIMPL; }
  /* 59 */ virtual HRESULT STDMETHODCALLTYPE Reserved59() { return E_NOTIMPL; }
  /* 60 */ virtual HRESULT STDMETHODCALLTYPE Reserved60() { return E_NOTIMPL; }
  /* 61 */ virtual HRESULT STDMETHODCALLTYPE Reserved61() { return E_NOTIMPL; }
  /* 62 */ virtual HRESULT STDMETHODCALLTYPE Reserved62() { return E_NOTIMPL; }
  /* 63 */ virtual HRESULT STDMETHODCALLTYPE Reserved63() { return E_NOTIMPL; }
  /* 64 */ virtual HRESULT STDMETHODCALLTYPE Reserved64() { return E_NOTIMPL; }
  /* 65 */ virtual HRESULT STDMETHODCALLTYPE Reserved65() { return E_NOTIMPL; }
  /* 66 */ virtual HRESULT STDMETHODCALLTYPE Reserved66() { return E_NOTIMPL; }
  /* 67 */ virtual HRESULT STDMETHODCALLTYPE Reserved67() { return E_NOTIMPL; }
  /* 68 */ virtual HRESULT STDMETHODCALLTYPE Reserved68() { return E_NOTIMPL; }
  /* 69 */ virtual HRESULT STDMETHODCALLTYPE Reserved69() { return E_NOTIMPL; }
  /* 70 */ virtual HRESULT STDMETHODCALLTYPE TableCaption(BSTR tableName, BSTR* caption) = 0;
  /* 71 */ virtual HRESULT STDMETHODCALLTYPE ReloadTableDefinitions() = 0;
  /* 72 */ virtual HRESULT STDMETHODCALLTYPE Reserved72() { return E_NOTIMPL; }
  /* 73 */ virtual HRESULT STDMETHODCALLTYPE Reserved73() { return E_NOTIMPL; }
  /* 74 */ virtual HRESULT STDMETHODCALLTYPE Reserved74() { return E_NOTIMPL; }
  /* 75 */ virtual HRESULT STDMETHODCALLTYPE Reserved75() { return E_NOTIMPL; }
  /* 76 */ virtual HRESULT STDMETHODCALLTYPE HostText(std::int32_t number, BSTR* text) = 0;
  /* 77 */ virtual HRESULT STDMETHODCALLTYPE Reserved77() { return E_NOTIMPL; }
  /* 78 */ virtual HRESULT STDMETHODCALLTYPE Reserved78() { return E_NOTIMPL; }
  /* 79 */ virtual HRESULT STDMETHODCALLTYPE Reserved79() { return E_NOTIMPL; }
  /* 80 */ virtual HRESULT STDMETHODCALLTYPE AttachController(IUnknown* controller) = 0;
  /* 81 */ virtual HRESULT STDMETHODCALLTYPE DebugControllerName(BSTR* name) = 0;

 protected:
  ~IVodovi() = default;
};

// IHePlugin2: what the host calls on the plug-in object.
struct IHePlugin2 : IUnknown {
  /* 0 */ virtual HRESULT STDMETHODCALLTYPE Run(IVodovi* vodovi) = 0;
  /* 1 */ virtual HRESULT STDMETHODCALLTYPE PartnerIdentification(BSTR* text) = 0;

 protected:
  ~IHePlugin2() = default;
};

struct DUvEdured3 : IHePlugin2 {
  /* 2 */ virtual HRESULT STDMETHODCALLTYPE InterfaceLevel(float* level) = 0;

 protected:
  ~DUvEdured3() = default;
};

// Exports of a plug-in module, as the host resolves them with dlsym.
using PFN_DllGetClassObject = HRESULT (*)(REFCLSID clsid, REFIID riid, void** ppv);
using PFN_DllCanUnloadNow = HRESULT (*)();
using PFN_DllRegisterServer = HRESULT (*)();
using PFN_DllUnregisterServer = HRESULT (*)();
using PFN_PluginGetSysAndClassName = std::int32_t (*)(char* buffer);
