// The filter plug-in interface between an image editor (the host) and this
// module: record, suites, codes and the entry point, as laid out in memory by
// 32-bit Windows hosts.
//
// Binary layout: every pointer, handle and proc is 4 bytes in the product.
// The filter record is packed to 4; the suites use natural alignment. Offsets
// are checked at compile time when pointers are 4 bytes. On 64-bit builds the
// types serve portable code and tests; the record's pointer fields may then be
// misaligned, so read them into locals rather than binding references to them.
//
// Calling convention: the entry point and every proc are cdecl.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__GNUC__) && defined(__i386__)
// 32-bit x86 has several calling conventions that differ in who pops the arguments. A proc type
// without the right one would leave the stack unbalanced after a call, so each proc type below
// carries this macro; on other targets it expands to nothing.
#define PI_CDECL __attribute__((cdecl))
#elif defined(_MSC_VER) && defined(_M_IX86)
// The keyword fits the same place in a declarator as the attribute form, before the asterisk in
// (PI_CDECL*), so one spelling of the proc types serves both compilers.
#define PI_CDECL __cdecl
#else
#define PI_CDECL
#endif

// ---- Basic types -----------------------------------------------------------

using Boolean = uint8_t;  // 0 is false
using OSErr = int16_t;
using Fixed = int32_t;    // 16.16
using PICode = uint32_t;  // four-character code: (c0 << 24) | (c1 << 16) | (c2 << 8) | c3

// A host memory handle: the address of the host's pointer to the data.
// Only the host's handle procs may allocate, resize or free one.
using Handle = char**;

// Pascal string: a length byte, then up to 255 characters.
using Str255 = uint8_t[256];

// Packs a four-letter literal at compile time, first letter in the top byte. The array size 5
// counts the terminating null, so a literal of another length does not compile. "keyR" becomes
// 0x6B657952; a little-endian machine stores that number as the bytes 52 79 65 6B, so compare
// codes as numbers and not as text.
constexpr PICode MakeCode(const char (&text)[5])
{
    // Each character goes through uint8_t first, because a plain char may be signed and one above
    // 0x7F would otherwise spread ones into the higher bytes. Widening to PICode before the shift
    // keeps the top byte out of an int's sign bit.
    return (PICode(uint8_t(text[0])) << 24) | (PICode(uint8_t(text[1])) << 16) | (PICode(uint8_t(text[2])) << 8) |
           PICode(uint8_t(text[3]));
}

// v is the row, h the column.
struct Point
{
    // The row comes first in memory, the reverse of the usual x, y order; a brace initializer of
    // {600, 800} means 600 rows and 800 columns.
    int16_t v;
    int16_t h;
};

// bottom and right are exclusive.
struct Rect
{
    // Initializers follow the order top, left, bottom, right. With exclusive ends the height is
    // bottom - top: rows 10 to 19 are top 10, bottom 20.
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

// An inverted rectangle counts as empty as well as one without area. {0, 0, 0, 0}, which
// ClearImageRequest writes, is empty; {0, 0, 1, 1} covers one pixel and is not.
constexpr bool IsRectEmpty(const Rect& r)
{
    // The edges are compared and not subtracted, so no width has to fit in 16 bits: left -30000
    // and right 30000 would give 60000.
    return r.right <= r.left || r.bottom <= r.top;
}

// Three 16-bit components, 6 bytes with 2-byte alignment. That lets two of them follow filterRect
// in the record without padding, at offsets 30 and 36.
struct RGBColor
{
    uint16_t red;
    uint16_t green;
    uint16_t blue;
};

using FilterColor = uint8_t[4];

// Ten Fixed values and no pointer, so it takes 40 bytes at every pointer width. It is embedded in
// FilterRecord by value, and a change of size would move platformData and all fields after it.
struct PlugInMonitor
{
    // In 16.16 form 1.0 is stored as 65536 and 1.5 as 98304; divide by 65536 to get the real
    // value.
    Fixed gamma;
    Fixed redX, redY;
    Fixed greenX, greenY;
    Fixed blueX, blueY;
    Fixed whiteX, whiteY;
    Fixed ambient;
};

// What platformData points at.
struct PlatformData
{
    // Stored as void* so that this header needs no Windows header; the pointer is reached through
    // two steps, the record's platformData and then this field, and either may be null.
    void* hwnd;  // the host's main window (HWND), may be null
};

// ---- Selectors, results, modes, cases --------------------------------------

constexpr int16_t kSelectorAbout = 0;
// The selector values run without gaps from 0 to 5, which lets DispatchSelector reject unknown
// ones with a single range test.
constexpr int16_t kSelectorParameters = 1;
constexpr int16_t kSelectorPrepare = 2;
constexpr int16_t kSelectorStart = 3;
// Repeated by the host for as long as the record asks for more data, which is why the handler
// empties the rectangles when it is done.
constexpr int16_t kSelectorContinue = 4;
// Upper end of the range test in DispatchSelector, which runs Finish from its default branch. A
// selector added after this one needs both a new bound and a case of its own.
constexpr int16_t kSelectorFinish = 5;

constexpr OSErr kResultNoError = 0;
// Besides a real cancellation, CPluginApp answers with this for a refused image mode, unusable
// buffers, no work and an exception.
constexpr OSErr kResultUserCanceled = -128;
// Not the same code as kResultBadParameters below: this one is the general -50, the other belongs
// to the filter range around -30100. ResultCodeName gives them different texts.
constexpr OSErr kResultParamError = -50;
// Kept apart from the general failure in DoContinue, which asks the adapter for its last status to
// tell the two apart.
constexpr OSErr kResultMemoryFull = -108;
constexpr OSErr kResultNilHandle = -109;
constexpr OSErr kResultParamMissed = -1715;  // a listed descriptor key was not supplied
constexpr OSErr kResultBadParameters = -30100;
constexpr OSErr kResultBadMode = -30101;
constexpr OSErr kResultHostInsufficient = -30900;
constexpr OSErr kResultPropertyUndefined = -30901;
// The text has to be in place before this code is returned, since the code itself carries none.
constexpr OSErr kResultReportString = -30904;  // the text is in errorString

constexpr int16_t kModeBitmap = 0;
// CheckImageMode accepts this mode and kModeRGB only. The modes kModeGray16 and kModeRGB48 have
// values of their own and are refused there.
constexpr int16_t kModeGrayScale = 1;
constexpr int16_t kModeIndexed = 2;
constexpr int16_t kModeRGB = 3;
constexpr int16_t kModeCMYK = 4;
constexpr int16_t kModeHSL = 5;
constexpr int16_t kModeHSB = 6;
constexpr int16_t kModeMultichannel = 7;
constexpr int16_t kModeDuotone = 8;
constexpr int16_t kModeLab = 9;
constexpr int16_t kModeGray16 = 10;
constexpr int16_t kModeRGB48 = 11;

constexpr int16_t kFilterCaseFlatNoSelection = 1;
// Presence of a selection cannot be read from parity: 2, 5 and 7 are the cases named with a
// selection, 1, 4 and 6 those without, and 3 is a floating selection.
constexpr int16_t kFilterCaseFlatWithSelection = 2;
constexpr int16_t kFilterCaseFloatingSelection = 3;
constexpr int16_t kFilterCaseEditableTransparencyNoSelection = 4;
constexpr int16_t kFilterCaseEditableTransparencyWithSelection = 5;
constexpr int16_t kFilterCaseProtectedTransparencyNoSelection = 6;
constexpr int16_t kFilterCaseProtectedTransparencyWithSelection = 7;

// 16-bit samples run 0..32768.
constexpr int32_t kMax16BitSample = 32768;

// playInfo: whether the plug-in shows its dialog.
constexpr int16_t kPlayDontDisplay = 0;
// Compare with this value and do not test for nonzero, because kPlaySilent is nonzero too.
constexpr int16_t kPlayDisplay = 1;
constexpr int16_t kPlaySilent = 2;
// recordInfo: whether the dialog was optional, required or absent.
constexpr int16_t kRecordDialogOptional = 0;
constexpr int16_t kRecordDialogRequired = 1;
constexpr int16_t kRecordDialogNone = 2;

// Descriptor value types.
constexpr PICode kTypeInteger = MakeCode("long");
// The type code names a floating value, and the suites move such values as an 8-byte double.
constexpr PICode kTypeFloat = MakeCode("doub");
constexpr PICode kTypeBoolean = MakeCode("bool");
constexpr PICode kTypeNull = MakeCode("null");

// PiPL resource: vendor, property keys and the filter kind.
constexpr PICode kPiplVendor = MakeCode("8BIM");
constexpr PICode kPiplKind = MakeCode("kind");
constexpr PICode kPiplName = MakeCode("name");
constexpr PICode kPiplCategory = MakeCode("catg");
constexpr PICode kPiplVersion = MakeCode("vers");
// Its property names the exported function to call on 32-bit x86, so the name there and the
// module's export must agree.
constexpr PICode kPiplEntryX86 = MakeCode("wx86");
constexpr PICode kPiplTerminology = MakeCode("hstm");
constexpr PICode kPiplModes = MakeCode("mode");
constexpr PICode kPiplEnable = MakeCode("enbl");
constexpr PICode kPiplFilterCases = MakeCode("fici");
// A value stored under kPiplKind, unlike the constants above it that are property keys.
constexpr PICode kPiplKindFilter = MakeCode("8BFM");

// ---- Handle procs ----------------------------------------------------------

using NewPIHandleProc = Handle(PI_CDECL*)(int32_t size);
using DisposePIHandleProc = void(PI_CDECL*)(Handle h);
using GetPIHandleSizeProc = int32_t(PI_CDECL*)(Handle h);
using SetPIHandleSizeProc = OSErr(PI_CDECL*)(Handle h, int32_t newSize);
using LockPIHandleProc = char*(PI_CDECL*)(Handle h, Boolean moveHigh);
using UnlockPIHandleProc = void(PI_CDECL*)(Handle h);
using RecoverSpaceProc = void(PI_CDECL*)(int32_t size);
using DisposeRegularHandleProc = void(PI_CDECL*)(Handle h);

constexpr int16_t kHandleProcsVersion = 1;
// Equals the number of proc fields in HandleProcs. Adding or removing a field changes this count
// and the 36-byte size check together.
constexpr int16_t kHandleProcsCount = 8;

// The host's table for memory that both sides share. A block made by newProc belongs to the host's
// allocator, so it must go back through this table and never to free or delete.
struct HandleProcs
{
    int16_t handleProcsVersion;
    // Counts the procs and leaves the two 16-bit header words out: a full table says 8.
    int16_t numHandleProcs;
    NewPIHandleProc newProc;
    DisposePIHandleProc disposeProc;
    GetPIHandleSizeProc getSizeProc;
    // Resizing may move the data. The handle stays the same, but a pointer taken from it earlier
    // must be fetched again.
    SetPIHandleSizeProc setSizeProc;
    // Returns the data's address, which stays put until unlockProc; pair the two calls on each
    // path, early returns included.
    LockPIHandleProc lockProc;
    UnlockPIHandleProc unlockProc;
    RecoverSpaceProc recoverSpaceProc;
    // Has the same signature as disposeProc, so the compiler cannot notice one used for the other.
    // Descriptor handles go to disposeProc.
    DisposeRegularHandleProc disposeRegularHandleProc;
};

// ---- Descriptor suites -----------------------------------------------------

struct PIOpaqueReadDescriptor;
// Left incomplete on purpose of type checking: the read and write tokens are pointers to different
// types, so passing one to the other suite does not compile, and neither can be dereferenced.
struct PIOpaqueWriteDescriptor;
using PIReadDescriptor = PIOpaqueReadDescriptor*;    // none is null
using PIWriteDescriptor = PIOpaqueWriteDescriptor*;  // none is null
using PIDescriptorHandle = Handle;                   // freed with the host's disposeProc
struct PIDescriptorSimpleReference;                  // never used by this module

// Read suite. Every proc after open takes the token first.
using OpenReadDescriptorProc = PIReadDescriptor(PI_CDECL*)(PIDescriptorHandle descriptor, PICode* keys);
using CloseReadDescriptorProc = OSErr(PI_CDECL*)(PIReadDescriptor token);
using GetKeyProc = Boolean(PI_CDECL*)(PIReadDescriptor token, PICode* key, PICode* type, int32_t* flags);
using GetIntegerProc = OSErr(PI_CDECL*)(PIReadDescriptor token, int32_t* value);
using GetFloatProc = OSErr(PI_CDECL*)(PIReadDescriptor token, double* value);
using GetUnitFloatProc = OSErr(PI_CDECL*)(PIReadDescriptor token, PICode* unit, double* value);
using GetBooleanProc = OSErr(PI_CDECL*)(PIReadDescriptor token, Boolean* value);
using GetTextProc = OSErr(PI_CDECL*)(PIReadDescriptor token, Handle* value);
using GetAliasProc = OSErr(PI_CDECL*)(PIReadDescriptor token, Handle* value);
using GetEnumeratedProc = OSErr(PI_CDECL*)(PIReadDescriptor token, PICode* value);
using GetClassProc = OSErr(PI_CDECL*)(PIReadDescriptor token, PICode* value);
using GetSimpleReferenceProc = OSErr(PI_CDECL*)(PIReadDescriptor token, PIDescriptorSimpleReference* value);
using GetObjectProc = OSErr(PI_CDECL*)(PIReadDescriptor token, PICode* type, PIDescriptorHandle* value);
using GetCountProc = OSErr(PI_CDECL*)(PIReadDescriptor token, uint32_t* value);
using GetStringProc = OSErr(PI_CDECL*)(PIReadDescriptor token, uint8_t* value /* Str255 */);
using GetPinnedIntegerProc = OSErr(PI_CDECL*)(PIReadDescriptor token, int32_t min, int32_t max, int32_t* value);
using GetPinnedFloatProc = OSErr(PI_CDECL*)(PIReadDescriptor token, const double* min, const double* max,
                                            double* value);
using GetPinnedUnitFloatProc = OSErr(PI_CDECL*)(PIReadDescriptor token, const double* min, const double* max,
                                                PICode* unit, double* value);

constexpr int16_t kReadDescriptorProcsVersion = 0;
// Number of proc fields in ReadDescriptorProcs, with open and close included.
constexpr int16_t kReadDescriptorProcsCount = 18;

// Used in sequence: open a descriptor for a token, ask getKeyProc for the next key, fetch that
// key's value with the getter matching its type, repeat, then close. The getters take no key, as
// they act on the one getKeyProc has just reported.
struct ReadDescriptorProcs
{
    int16_t readDescriptorProcsVersion;
    int16_t numReadDescriptorProcs;
    OpenReadDescriptorProc openReadDescriptorProc;
    CloseReadDescriptorProc closeReadDescriptorProc;
    // Answers a Boolean and not an OSErr, so the sense is reversed: nonzero means a key was
    // delivered and 0 ends the loop, whereas for the getters 0 is success.
    GetKeyProc getKeyProc;
    GetIntegerProc getIntegerProc;
    GetFloatProc getFloatProc;
    GetUnitFloatProc getUnitFloatProc;
    GetBooleanProc getBooleanProc;
    GetTextProc getTextProc;
    GetAliasProc getAliasProc;
    GetEnumeratedProc getEnumeratedProc;
    GetClassProc getClassProc;
    GetSimpleReferenceProc getSimpleReferenceProc;
    GetObjectProc getObjectProc;
    GetCountProc getCountProc;
    // Needs a buffer of a full 256 bytes. The parameter is a bare uint8_t pointer, so the compiler
    // does not check its size.
    GetStringProc getStringProc;
    // Takes its limits by value, while the floating versions below take theirs by pointer, so
    // limits for those must live in variables during the call.
    GetPinnedIntegerProc getPinnedIntegerProc;
    GetPinnedFloatProc getPinnedFloatProc;
    GetPinnedUnitFloatProc getPinnedUnitFloatProc;
};

// Write suite. Procs after close take (token, key) first.
using OpenWriteDescriptorProc = PIWriteDescriptor(PI_CDECL*)();
using CloseWriteDescriptorProc = OSErr(PI_CDECL*)(PIWriteDescriptor token, PIDescriptorHandle* out);
using PutIntegerProc = OSErr(PI_CDECL*)(PIWriteDescriptor token, PICode key, int32_t value);
using PutFloatProc = OSErr(PI_CDECL*)(PIWriteDescriptor token, PICode key, const double* value);
using PutUnitFloatProc = OSErr(PI_CDECL*)(PIWriteDescriptor token, PICode key, PICode unit, const double* value);
using PutBooleanProc = OSErr(PI_CDECL*)(PIWriteDescriptor token, PICode key, Boolean value);
using PutTextProc = OSErr(PI_CDECL*)(PIWriteDescriptor token, PICode key, Handle value);
using PutAliasProc = OSErr(PI_CDECL*)(PIWriteDescriptor token, PICode key, Handle value);
using PutEnumeratedProc = OSErr(PI_CDECL*)(PIWriteDescriptor token, PICode key, PICode type, PICode value);
using PutClassProc = OSErr(PI_CDECL*)(PIWriteDescriptor token, PICode key, PICode value);
using PutSimpleReferenceProc = OSErr(PI_CDECL*)(PIWriteDescriptor token, PICode key,
                                                const PIDescriptorSimpleReference* value);
using PutObjectProc = OSErr(PI_CDECL*)(PIWriteDescriptor token, PICode key, PICode type, PIDescriptorHandle value);
using PutCountProc = OSErr(PI_CDECL*)(PIWriteDescriptor token, PICode key, uint32_t value);
using PutStringProc = OSErr(PI_CDECL*)(PIWriteDescriptor token, PICode key, const uint8_t* value /* Str255 */);
using PutScopedClassProc = OSErr(PI_CDECL*)(PIWriteDescriptor token, PICode key, PICode value);
using PutScopedObjectProc = OSErr(PI_CDECL*)(PIWriteDescriptor token, PICode key, PICode type,
                                             PIDescriptorHandle value);

constexpr int16_t kWriteDescriptorProcsVersion = 0;
// Number of proc fields in WriteDescriptorProcs; 16 pointers and the 4-byte header give the 68
// bytes checked below.
constexpr int16_t kWriteDescriptorProcsCount = 16;

// Used in sequence: open for a token, put each value under its key, then close to receive the
// finished descriptor. Several puts share one signature, for example text and alias, so a swapped
// pair of fields would still compile; the declared order is what binds each field to the host's
// proc.
struct WriteDescriptorProcs
{
    int16_t writeDescriptorProcsVersion;
    int16_t numWriteDescriptorProcs;
    OpenWriteDescriptorProc openWriteDescriptorProc;
    // Delivers the descriptor through its second argument, as a handle in the host's memory. The
    // token is spent after this call.
    CloseWriteDescriptorProc closeWriteDescriptorProc;
    PutIntegerProc putIntegerProc;
    // The double goes by address, unlike the integer and Boolean puts that pass the value itself.
    PutFloatProc putFloatProc;
    PutUnitFloatProc putUnitFloatProc;
    PutBooleanProc putBooleanProc;
    PutTextProc putTextProc;
    PutAliasProc putAliasProc;
    PutEnumeratedProc putEnumeratedProc;
    PutClassProc putClassProc;
    PutSimpleReferenceProc putSimpleReferenceProc;
    PutObjectProc putObjectProc;
    PutCountProc putCountProc;
    PutStringProc putStringProc;
    PutScopedClassProc putScopedClassProc;
    PutScopedObjectProc putScopedObjectProc;
};

constexpr int16_t kDescriptorParametersVersion = 0;

// The link between the record and the two descriptor suites: the module reads its saved settings
// from descriptor and stores a newly written one there.
struct PIDescriptorParameters
{
    int16_t descriptorParametersVersion;
    int16_t playInfo;
    int16_t recordInfo;
    // The three 16-bit words before it end at 6, so 2 bytes of padding put this pointer at 8.
    PIDescriptorHandle descriptor;
    WriteDescriptorProcs* writeDescriptorProcs;
    ReadDescriptorProcs* readDescriptorProcs;
};

// ---- Filter record ---------------------------------------------------------

using TestAbortProc = Boolean(PI_CDECL*)();
using ProgressProc = void(PI_CDECL*)(int32_t done, int32_t total);
// The host stores the previous output and fills the buffers for the
// rectangles and plane ranges now in the record.
using AdvanceStateProc = OSErr(PI_CDECL*)();

#pragma pack(push, 4)
// One block that both sides read and write: the host describes the image and supplies buffers, the
// plug-in writes its request into the rectangles and plane ranges. Fields may not be reordered,
// resized or removed, since the host addresses them by offset. The packing shows with 8-byte
// pointers: abortProc then follows serialNumber at 4, where natural alignment would put it at 8.
struct FilterRecord
{
    int32_t serialNumber;
    TestAbortProc abortProc;
    ProgressProc progressProc;
    // A host handle, so its block is made, resized and freed through handleProcs.
    Handle parameters;
    Point imageSize;  // v rows, h columns
    int16_t planes;
    Rect filterRect;
    RGBColor background;
    RGBColor foreground;
    int32_t maxSpace;
    int32_t bufferSpace;
    // Part of the request. An empty inRect together with empty outRect and maskRect tells the host
    // that no further Continue is wanted.
    Rect inRect;
    int16_t inLoPlane;
    // Inclusive, so the plane count is inHiPlane - inLoPlane + 1: 0 to 2 is three planes, and 0 to
    // 0 is one.
    int16_t inHiPlane;
    Rect outRect;
    int16_t outLoPlane;
    int16_t outHiPlane;
    void* inData;
    // Distance in bytes from one row to the next. It can exceed the width times the pixel size, so
    // step rows with it: row 3 starts at 3 * inRowBytes from inData.
    int32_t inRowBytes;
    void* outData;
    int32_t outRowBytes;
    Boolean isFloating;
    Boolean haveMask;
    // Cleared by SetWholeImageRequest and ClearImageRequest alike. It is the last of three single
    // bytes at 92 to 94; one byte of padding follows, and maskRect starts at 96.
    Boolean autoMask;
    Rect maskRect;
    void* maskData;  // 1 byte per pixel
    int32_t maskRowBytes;
    FilterColor backColor;
    FilterColor foreColor;
    PICode hostSig;
    void* hostProc;
    // A 16-bit field in front of a 32-bit one: it ends at 130 and imageHRes starts at 132.
    int16_t imageMode;
    Fixed imageHRes;
    Fixed imageVRes;
    Point floatCoord;
    Point wholeSize;
    PlugInMonitor monitor;
    // Also read by DispatchSelector before the handler runs, so a null here must be allowed for.
    PlatformData* platformData;
    void* bufferProcs;
    void* resourceProcs;
    void* processEvent;
    void* displayPixels;
    HandleProcs* handleProcs;
    Boolean supportsDummyChannels;
    Boolean supportsAlternateLayouts;
    int16_t wantLayout;
    int16_t filterCase;
    int16_t dummyPlaneValue;
    void* premiereHook;
    AdvanceStateProc advanceState;
    Boolean supportsAbsolute;
    Boolean wantsAbsolute;
    void* getPropertyObsolete;
    Boolean cannotUndo;
    Boolean supportsPadding;
    int16_t inputPadding;
    int16_t outputPadding;
    int16_t maskPadding;
    int8_t samplingSupport;
    int8_t reservedByte;
    Fixed inputRate;
    Fixed maskRate;
    void* colorServices;
    int16_t inLayerPlanes;
    int16_t inTransparencyMask;
    int16_t inLayerMasks;
    int16_t inInvertedLayerMasks;
    int16_t inNonLayerPlanes;
    int16_t outLayerPlanes;
    int16_t outTransparencyMask;
    int16_t outLayerMasks;
    int16_t outInvertedLayerMasks;
    int16_t outNonLayerPlanes;
    int16_t absLayerPlanes;
    int16_t absTransparencyMask;
    int16_t absLayerMasks;
    int16_t absInvertedLayerMasks;
    int16_t absNonLayerPlanes;
    int16_t inPreDummyPlanes;
    int16_t inPostDummyPlanes;
    int16_t outPreDummyPlanes;
    int16_t outPostDummyPlanes;
    // Steps from column to column, with inPlaneBytes as the step from plane to plane. For
    // interleaved 8-bit RGB these are 3 and 1.
    int32_t inColumnBytes;
    int32_t inPlaneBytes;
    int32_t outColumnBytes;
    int32_t outPlaneBytes;
    void* imageServicesProcs;
    void* propertyProcs;
    // First of four groups of height, width and origin, 8 bytes each, at 324, 332, 340 and 348.
    int16_t inTileHeight;
    int16_t inTileWidth;
    Point inTileOrigin;
    int16_t absTileHeight;
    int16_t absTileWidth;
    Point absTileOrigin;
    int16_t outTileHeight;
    int16_t outTileWidth;
    Point outTileOrigin;
    int16_t maskTileHeight;
    int16_t maskTileWidth;
    Point maskTileOrigin;
    PIDescriptorParameters* descriptorParameters;
    // The length byte comes first and there is no terminator: "Hi" is written as 02 48 69. Text
    // over 255 characters must be cut before it is copied.
    uint8_t* errorString;  // a Str255 of the host's
    void* channelPortProcs;
    void* documentInfo;
    void* sSPBasic;
    void* plugInRef;
    // Samples take 2 bytes each at depth 16. Read them as uint16_t, because the top value 32768
    // does not fit in int16_t, whose largest is 32767.
    int32_t depth;  // 8 or 16
    void* iCCprofileData;
    int32_t iCCprofileSize;
    int32_t canUseICCProfiles;
    int32_t hasImageScrap;
    void* bigDocumentData;
    void* input3DScene;
    void* output3DScene;
    Boolean createNewLayer;
    void* iCCWorkingProfileData;
    int32_t iCCWorkingProfileSize;
    // A 64-bit field at 424 with 4-byte pointers. Under the packing it needs only 4-byte
    // alignment.
    int64_t bufferSpace64;
    int64_t maxSpace64;
    Boolean allowOverrangeColors;
    // Starts right after the single byte before it, at 441, and ends at 486; 2 bytes of tail
    // padding complete the 488.
    uint8_t reserved[45];
};
#pragma pack(pop)

// The record a host passes with the About selector.
struct AboutRecord
{
    // First field, so it lies at offset 0; a record of this type must not be read through
    // FilterRecord's platformData.
    PlatformData* platformData;
    void* sSPBasic;
    void* plugInRef;
    // Fills the record up: three 4-byte pointers and 244 bytes make 256.
    uint8_t reserved[244];
};

// The one export: cdecl, named by the PiPL's wx86 property.
using PluginEntryProc = void(PI_CDECL*)(int16_t selector, void* record, intptr_t* data, int16_t* result);

// A short English name of a host result code ("" when unknown).
constexpr const char* ResultCodeName(int code)
{
    // The parameter is an int, so a 16-bit result widens without change and a code outside that
    // range simply finds no case.
    switch (code)
    {
    case kResultNoError: return "no error";
    case kResultUserCanceled: return "user cancelled";
    case kResultParamError: return "bad parameter";
    case kResultMemoryFull: return "memory full";
    case kResultNilHandle: return "nil handle";
    case kResultParamMissed: return "missing parameter";
    case kResultBadParameters: return "bad filter parameters";
    case kResultBadMode: return "unsupported image mode";
    case kResultHostInsufficient: return "host insufficient";
    case kResultPropertyUndefined: return "property undefined";
    case kResultReportString: return "error text reported";
    // An empty literal and not null, so the answer can be printed without a test. The returned
    // texts are literals, which the caller must not free.
    default: return "";
    }
}

// ---- Layout checks (4-byte pointers only) ----------------------------------

#define PI_CHECK_OFFSET(type, field, offset)                                                                           \
    static_assert(sizeof(void*) != 4 || offsetof(type, field) == (offset), #type "::" #field " offset")
// The first operand makes the assertion true wherever pointers are not 4 bytes, so a 64-bit build
// checks nothing here. Both macros are undefined again at the end to keep them out of including
// files.
#define PI_CHECK_SIZE(type, size) static_assert(sizeof(void*) != 4 || sizeof(type) == (size), #type " size")

// These types hold no pointers, so the sizes are checked on each target.
static_assert(sizeof(Point) == 4 && sizeof(Rect) == 8 && sizeof(RGBColor) == 6, "basic types");
// 10 fields of 4 bytes.
static_assert(sizeof(PlugInMonitor) == 40, "monitor");
// Pins the byte order of MakeCode: 'k' is 0x6B and must land on top.
static_assert(MakeCode("keyR") == 0x6B657952u, "code packing");

// 4 bytes of header and 8 pointers: 4 + 8 * 4 = 36.
PI_CHECK_SIZE(HandleProcs, 36);
PI_CHECK_OFFSET(HandleProcs, newProc, 4);
// Fifth proc: 4 + 4 * 4 = 20.
PI_CHECK_OFFSET(HandleProcs, lockProc, 20);
PI_CHECK_OFFSET(HandleProcs, disposeRegularHandleProc, 32);
PI_CHECK_SIZE(AboutRecord, 256);
// 6 bytes of words, 2 of padding and three pointers: 8 + 12 = 20.
PI_CHECK_SIZE(PIDescriptorParameters, 20);
PI_CHECK_OFFSET(PIDescriptorParameters, playInfo, 2);
PI_CHECK_OFFSET(PIDescriptorParameters, recordInfo, 4);
PI_CHECK_OFFSET(PIDescriptorParameters, descriptor, 8);
PI_CHECK_OFFSET(PIDescriptorParameters, writeDescriptorProcs, 12);
PI_CHECK_OFFSET(PIDescriptorParameters, readDescriptorProcs, 16);
// 4 + 18 * 4 = 76, which ties the struct to kReadDescriptorProcsCount; the last of the 18
// therefore starts at 72.
PI_CHECK_SIZE(ReadDescriptorProcs, 76);
PI_CHECK_OFFSET(ReadDescriptorProcs, openReadDescriptorProc, 4);
PI_CHECK_OFFSET(ReadDescriptorProcs, getKeyProc, 12);
PI_CHECK_OFFSET(ReadDescriptorProcs, getBooleanProc, 28);
PI_CHECK_OFFSET(ReadDescriptorProcs, getPinnedUnitFloatProc, 72);
PI_CHECK_SIZE(WriteDescriptorProcs, 68);
PI_CHECK_OFFSET(WriteDescriptorProcs, putIntegerProc, 12);
// Sixth proc: 4 + 5 * 4 = 24.
PI_CHECK_OFFSET(WriteDescriptorProcs, putBooleanProc, 24);
PI_CHECK_OFFSET(WriteDescriptorProcs, putScopedObjectProc, 64);

// The two totals agree: the record has 30 pointer fields, and each grows by 4 bytes on a 64-bit
// build, so 488 + 120 = 608.
PI_CHECK_SIZE(FilterRecord, 488);
// 64-bit hosts pack the same fields to 4 as well.
static_assert(sizeof(void*) != 8 || sizeof(FilterRecord) == 608, "FilterRecord size with 8-byte pointers");
PI_CHECK_OFFSET(FilterRecord, abortProc, 4);
PI_CHECK_OFFSET(FilterRecord, progressProc, 8);
PI_CHECK_OFFSET(FilterRecord, parameters, 12);
PI_CHECK_OFFSET(FilterRecord, imageSize, 16);
PI_CHECK_OFFSET(FilterRecord, planes, 20);
PI_CHECK_OFFSET(FilterRecord, filterRect, 22);
PI_CHECK_OFFSET(FilterRecord, background, 30);
PI_CHECK_OFFSET(FilterRecord, foreground, 36);
// The colours end at 42, so 2 bytes of padding come before this 32-bit field.
PI_CHECK_OFFSET(FilterRecord, maxSpace, 44);
PI_CHECK_OFFSET(FilterRecord, bufferSpace, 48);
PI_CHECK_OFFSET(FilterRecord, inRect, 52);
PI_CHECK_OFFSET(FilterRecord, inLoPlane, 60);
PI_CHECK_OFFSET(FilterRecord, inHiPlane, 62);
PI_CHECK_OFFSET(FilterRecord, outRect, 64);
PI_CHECK_OFFSET(FilterRecord, outLoPlane, 72);
PI_CHECK_OFFSET(FilterRecord, outHiPlane, 74);
PI_CHECK_OFFSET(FilterRecord, inData, 76);
PI_CHECK_OFFSET(FilterRecord, inRowBytes, 80);
PI_CHECK_OFFSET(FilterRecord, outData, 84);
PI_CHECK_OFFSET(FilterRecord, outRowBytes, 88);
PI_CHECK_OFFSET(FilterRecord, isFloating, 92);
PI_CHECK_OFFSET(FilterRecord, haveMask, 93);
PI_CHECK_OFFSET(FilterRecord, autoMask, 94);
PI_CHECK_OFFSET(FilterRecord, maskRect, 96);
PI_CHECK_OFFSET(FilterRecord, maskData, 104);
PI_CHECK_OFFSET(FilterRecord, maskRowBytes, 108);
PI_CHECK_OFFSET(FilterRecord, backColor, 112);
PI_CHECK_OFFSET(FilterRecord, foreColor, 116);
PI_CHECK_OFFSET(FilterRecord, hostSig, 120);
PI_CHECK_OFFSET(FilterRecord, hostProc, 124);
PI_CHECK_OFFSET(FilterRecord, imageMode, 128);
PI_CHECK_OFFSET(FilterRecord, imageHRes, 132);
PI_CHECK_OFFSET(FilterRecord, imageVRes, 136);
PI_CHECK_OFFSET(FilterRecord, floatCoord, 140);
PI_CHECK_OFFSET(FilterRecord, wholeSize, 144);
PI_CHECK_OFFSET(FilterRecord, monitor, 148);
// 148 + 40: the embedded monitor block ends exactly here.
PI_CHECK_OFFSET(FilterRecord, platformData, 188);
PI_CHECK_OFFSET(FilterRecord, bufferProcs, 192);
PI_CHECK_OFFSET(FilterRecord, resourceProcs, 196);
PI_CHECK_OFFSET(FilterRecord, processEvent, 200);
PI_CHECK_OFFSET(FilterRecord, displayPixels, 204);
PI_CHECK_OFFSET(FilterRecord, handleProcs, 208);
PI_CHECK_OFFSET(FilterRecord, supportsDummyChannels, 212);
PI_CHECK_OFFSET(FilterRecord, supportsAlternateLayouts, 213);
PI_CHECK_OFFSET(FilterRecord, wantLayout, 214);
PI_CHECK_OFFSET(FilterRecord, filterCase, 216);
PI_CHECK_OFFSET(FilterRecord, dummyPlaneValue, 218);
PI_CHECK_OFFSET(FilterRecord, premiereHook, 220);
PI_CHECK_OFFSET(FilterRecord, advanceState, 224);
PI_CHECK_OFFSET(FilterRecord, supportsAbsolute, 228);
PI_CHECK_OFFSET(FilterRecord, wantsAbsolute, 229);
PI_CHECK_OFFSET(FilterRecord, getPropertyObsolete, 232);
PI_CHECK_OFFSET(FilterRecord, cannotUndo, 236);
PI_CHECK_OFFSET(FilterRecord, supportsPadding, 237);
PI_CHECK_OFFSET(FilterRecord, inputPadding, 238);
PI_CHECK_OFFSET(FilterRecord, outputPadding, 240);
PI_CHECK_OFFSET(FilterRecord, maskPadding, 242);
PI_CHECK_OFFSET(FilterRecord, samplingSupport, 244);
PI_CHECK_OFFSET(FilterRecord, reservedByte, 245);
PI_CHECK_OFFSET(FilterRecord, inputRate, 248);
PI_CHECK_OFFSET(FilterRecord, maskRate, 252);
PI_CHECK_OFFSET(FilterRecord, colorServices, 256);
PI_CHECK_OFFSET(FilterRecord, inLayerPlanes, 260);
PI_CHECK_OFFSET(FilterRecord, inTransparencyMask, 262);
PI_CHECK_OFFSET(FilterRecord, inLayerMasks, 264);
PI_CHECK_OFFSET(FilterRecord, inInvertedLayerMasks, 266);
PI_CHECK_OFFSET(FilterRecord, inNonLayerPlanes, 268);
PI_CHECK_OFFSET(FilterRecord, outLayerPlanes, 270);
PI_CHECK_OFFSET(FilterRecord, outNonLayerPlanes, 278);
PI_CHECK_OFFSET(FilterRecord, absLayerPlanes, 280);
PI_CHECK_OFFSET(FilterRecord, absNonLayerPlanes, 288);
PI_CHECK_OFFSET(FilterRecord, inPreDummyPlanes, 290);
PI_CHECK_OFFSET(FilterRecord, inPostDummyPlanes, 292);
PI_CHECK_OFFSET(FilterRecord, outPreDummyPlanes, 294);
PI_CHECK_OFFSET(FilterRecord, outPostDummyPlanes, 296);
// The 19 plane counts from 260 on take 38 bytes and end at 298; padding moves this 32-bit field to
// 300.
PI_CHECK_OFFSET(FilterRecord, inColumnBytes, 300);
PI_CHECK_OFFSET(FilterRecord, inPlaneBytes, 304);
PI_CHECK_OFFSET(FilterRecord, outColumnBytes, 308);
PI_CHECK_OFFSET(FilterRecord, outPlaneBytes, 312);
PI_CHECK_OFFSET(FilterRecord, imageServicesProcs, 316);
PI_CHECK_OFFSET(FilterRecord, propertyProcs, 320);
PI_CHECK_OFFSET(FilterRecord, inTileHeight, 324);
PI_CHECK_OFFSET(FilterRecord, inTileWidth, 326);
PI_CHECK_OFFSET(FilterRecord, inTileOrigin, 328);
PI_CHECK_OFFSET(FilterRecord, absTileHeight, 332);
PI_CHECK_OFFSET(FilterRecord, outTileHeight, 340);
PI_CHECK_OFFSET(FilterRecord, maskTileHeight, 348);
PI_CHECK_OFFSET(FilterRecord, maskTileOrigin, 352);
PI_CHECK_OFFSET(FilterRecord, descriptorParameters, 356);
PI_CHECK_OFFSET(FilterRecord, errorString, 360);
PI_CHECK_OFFSET(FilterRecord, channelPortProcs, 364);
PI_CHECK_OFFSET(FilterRecord, documentInfo, 368);
PI_CHECK_OFFSET(FilterRecord, sSPBasic, 372);
PI_CHECK_OFFSET(FilterRecord, plugInRef, 376);
PI_CHECK_OFFSET(FilterRecord, depth, 380);
PI_CHECK_OFFSET(FilterRecord, iCCprofileData, 384);
PI_CHECK_OFFSET(FilterRecord, iCCprofileSize, 388);
PI_CHECK_OFFSET(FilterRecord, canUseICCProfiles, 392);
PI_CHECK_OFFSET(FilterRecord, hasImageScrap, 396);
PI_CHECK_OFFSET(FilterRecord, bigDocumentData, 400);
PI_CHECK_OFFSET(FilterRecord, input3DScene, 404);
PI_CHECK_OFFSET(FilterRecord, output3DScene, 408);
PI_CHECK_OFFSET(FilterRecord, createNewLayer, 412);
// 3 bytes of padding follow the single byte at 412.
PI_CHECK_OFFSET(FilterRecord, iCCWorkingProfileData, 416);
PI_CHECK_OFFSET(FilterRecord, iCCWorkingProfileSize, 420);
PI_CHECK_OFFSET(FilterRecord, bufferSpace64, 424);
PI_CHECK_OFFSET(FilterRecord, maxSpace64, 432);
PI_CHECK_OFFSET(FilterRecord, allowOverrangeColors, 440);
PI_CHECK_OFFSET(FilterRecord, reserved, 441);

#undef PI_CHECK_OFFSET
#undef PI_CHECK_SIZE
