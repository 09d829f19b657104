/*
 * The plug-in interface between the Vitrum host and its modules, as a C ABI for 64-bit
 * Linux. Host and module meet only through these plain records, plain function entries
 * and one dispatch callback, so the host never needs the module's class layout.
 *
 * Records keep the field order of the original interface with every pointer-sized field
 * widened to 8 bytes (offsets are checked below). Texts are zero-terminated UTF-8.
 *
 * Values cross in a 16-byte variant (VitVariant). A variant owns what it points to:
 * a text is malloc'd, an array is malloc'd with malloc'd items, an object carries one
 * reference. Whoever holds a variant clears it with vit_variant_clear. Arguments are
 * lent to the callee (the caller clears them); results are given to the caller.
 */
#ifndef INTERVITRUM_ABI_H
#define INTERVITRUM_ABI_H

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Variant types (automation-compatible codes). */
enum {
    VIT_VT_EMPTY = 0,
    VIT_VT_NULL = 1,
    VIT_VT_I2 = 2,
    VIT_VT_I4 = 3,
    VIT_VT_R8 = 5,
    VIT_VT_STR = 8,       /* UTF-8 text, malloc'd */
    VIT_VT_OBJECT = 9,    /* VitObject*, one reference */
    VIT_VT_BOOL = 11,     /* boolVal: -1 true, 0 false */
    VIT_VT_I8 = 20,
    VIT_VT_ARRAY = 0x200C /* VitVariantArray*, malloc'd */
};

typedef struct VitObject VitObject;
typedef struct VitVariantArray VitVariantArray;

typedef struct VitVariant {
    uint16_t vt;
    uint16_t reserved1, reserved2, reserved3;
    union {
        int16_t iVal;
        int32_t lVal;
        int64_t llVal;
        double dblVal;
        int16_t boolVal;
        char* str;
        VitObject* obj;
        VitVariantArray* arr;
    } u;
} VitVariant;

struct VitVariantArray {
    int32_t lowerBound; /* always 0 here */
    int32_t count;
    VitVariant* items;  /* malloc'd, count items */
};

/* Reference-counted objects that cross the boundary (the database, pictures). */
typedef struct VitObjectVtbl {
    void (*addRef)(VitObject* self);
    void (*release)(VitObject* self);
    const char* (*kind)(VitObject* self); /* "VitDatabase/1", "VitPicture/1" */
} VitObjectVtbl;

struct VitObject {
    const VitObjectVtbl* vtbl;
};

/* The host's open CV database (answer of operation -1). The module keeps its reference
 * until the cleanup and never closes the database: it belongs to the host. */
typedef struct VitDatabase {
    VitObject base;
    void* sqlite;          /* sqlite3* of the open connection */
    const char* path;      /* file of the CV database */
} VitDatabase;

/* A picture (icons): PNG bytes owned by the object. */
typedef struct VitPicture {
    VitObject base;
    const unsigned char* png;
    size_t size;
} VitPicture;

/* Operation codes of the host callback. */
enum {
    VIT_OP_CHECK_CV_YEAR = -7,     /* integer year -> integer, non-zero: the CV has errors */
    VIT_OP_SHOW_PROGRESS = -6,
    VIT_OP_STATUS_TEXT = -5,
    VIT_OP_EXTENDED = -4,          /* argument: array [extended number, arguments...] */
    VIT_OP_CLOSE = -3,
    VIT_OP_QUERY = -2,
    VIT_OP_DATABASE = -1,          /* -> VitDatabase object */
    VIT_OP_SWITCH_OFF = -8,        /* Boolean argument false */
    VIT_OP_SWITCH_ON = -9,         /* Boolean argument true */
    VIT_OP_TEXT = -10,
    VIT_OP_FLAG = -11,
    VIT_OP_SYSTEM_CODE = -12
};
enum {
    VIT_EXT_CV_IDENTIFIER = 1,
    VIT_EXT_HOST_VERSION = 9,      /* -> array of two texts: version, build */
    VIT_EXT_COURSE_CHOSEN = 11     /* two texts: institution code, course code */
};

/* Host callback: result (filled by the host), the host's data pointer, operation code,
 * argument (lent). */
typedef void (*VitHostCallback)(VitVariant* result, void* data, int32_t op, VitVariant arg);

/* Pair returned by create instance: the code address of the object's get-window-handle
 * operation and the object. */
typedef intptr_t (*VitGetHandle)(void* object);
typedef struct VitHandlePair {
    VitGetHandle code;
    void* object;
} VitHandlePair;

/* Icon entries: the slot is cleared first, then receives a VitPicture (one reference). */
typedef void (*VitIconEntry)(VitObject** slot);

typedef struct TISysClassInfo TISysClassInfo;

typedef struct TISysModuleInfo {
    intptr_t version;             /* 2500 */
    const char* systemCode;       /* "CUR" */
    const char* moduleName;       /* "ProQuorelProfessor" */
    TISysClassInfo* classes;      /* first class record */
    VitIconEntry getIcon;         /* module icon ("APPICON") */
} TISysModuleInfo;

struct TISysClassInfo {
    intptr_t reserved0;
    intptr_t reserved1;
    const char* menuPath;         /* "//&Arquivo//E&xportar dados//..." */
    const char* description;
    uint64_t unused;
    uint8_t kindFlag;             /* 1: shown as a menu command */
    uint8_t flag2;
    uint8_t unused2[6];
    TISysClassInfo* next;
    VitIconEntry getMenuIcon;     /* "MENUICON" */
    VitIconEntry getAppIcon;      /* "APPICON" */
    void (*createInstance)(VitHandlePair* result, void* hostWindow);
    void (*destroyInstance)(void* reserved, void* object);
    void (*sendCommand)(VitVariant* result, void* reserved, void* object, int32_t op, VitVariant arg);
    void (*bindAndRun)(void* reserved, void* object, VitHostCallback code, void* data);
};

typedef TISysModuleInfo* (*VitGetModuleInfo)(void);
#define VIT_GET_MODULE_INFO "GetModuleInfo"

/* ---- variant helpers (header-only so host and module share them) ---- */

static inline void vit_variant_clear(VitVariant* v)
{
    if (!v) return;
    if (v->vt == VIT_VT_STR) {
        free(v->u.str);
    } else if (v->vt == VIT_VT_OBJECT) {
        if (v->u.obj && v->u.obj->vtbl && v->u.obj->vtbl->release) v->u.obj->vtbl->release(v->u.obj);
    } else if (v->vt == VIT_VT_ARRAY && v->u.arr) {
        for (int32_t i = 0; i < v->u.arr->count; ++i) vit_variant_clear(&v->u.arr->items[i]);
        free(v->u.arr->items);
        free(v->u.arr);
    }
    memset(v, 0, sizeof *v);
}

static inline VitVariant vit_empty(void)
{
    VitVariant v;
    memset(&v, 0, sizeof v);
    return v;
}

static inline VitVariant vit_int(int32_t i)
{
    VitVariant v = vit_empty();
    v.vt = VIT_VT_I4;
    v.u.lVal = i;
    return v;
}

static inline VitVariant vit_bool(int b)
{
    VitVariant v = vit_empty();
    v.vt = VIT_VT_BOOL;
    v.u.boolVal = b ? -1 : 0;
    return v;
}

static inline VitVariant vit_double(double d)
{
    VitVariant v = vit_empty();
    v.vt = VIT_VT_R8;
    v.u.dblVal = d;
    return v;
}

static inline VitVariant vit_str(const char* utf8)
{
    VitVariant v = vit_empty();
    size_t n = utf8 ? strlen(utf8) : 0;
    v.vt = VIT_VT_STR;
    v.u.str = (char*)malloc(n + 1);
    if (v.u.str) {
        if (n) memcpy(v.u.str, utf8, n);
        v.u.str[n] = 0;
    }
    return v;
}

/* Takes ownership of the items (they are moved into the array). */
static inline VitVariant vit_array(const VitVariant* items, int32_t count)
{
    VitVariant v = vit_empty();
    v.vt = VIT_VT_ARRAY;
    v.u.arr = (VitVariantArray*)calloc(1, sizeof(VitVariantArray));
    if (!v.u.arr) return vit_empty();
    v.u.arr->count = count;
    v.u.arr->items = (VitVariant*)calloc((size_t)(count > 0 ? count : 1), sizeof(VitVariant));
    if (count > 0 && items) memcpy(v.u.arr->items, items, (size_t)count * sizeof(VitVariant));
    return v;
}

/* A deep copy (objects get one more reference). */
static inline VitVariant vit_variant_copy(const VitVariant* src)
{
    VitVariant v = vit_empty();
    if (!src) return v;
    if (src->vt == VIT_VT_STR) return vit_str(src->u.str);
    if (src->vt == VIT_VT_OBJECT) {
        v = *src;
        if (v.u.obj && v.u.obj->vtbl && v.u.obj->vtbl->addRef) v.u.obj->vtbl->addRef(v.u.obj);
        return v;
    }
    if (src->vt == VIT_VT_ARRAY && src->u.arr) {
        v = vit_array(NULL, src->u.arr->count);
        for (int32_t i = 0; i < src->u.arr->count; ++i) v.u.arr->items[i] = vit_variant_copy(&src->u.arr->items[i]);
        return v;
    }
    return *src;
}

#ifdef __cplusplus
} /* extern "C" */

static_assert(sizeof(VitVariant) == 16, "variant is 16 bytes");
static_assert(offsetof(TISysModuleInfo, classes) == 24, "module record layout");
static_assert(offsetof(TISysModuleInfo, getIcon) == 32, "module record layout");
static_assert(offsetof(TISysClassInfo, menuPath) == 16, "class record layout");
static_assert(offsetof(TISysClassInfo, unused) == 32, "class record layout");
static_assert(offsetof(TISysClassInfo, kindFlag) == 40, "class record layout");
static_assert(offsetof(TISysClassInfo, next) == 48, "class record layout");
static_assert(offsetof(TISysClassInfo, createInstance) == 72, "class record layout");
static_assert(offsetof(TISysClassInfo, bindAndRun) == 96, "class record layout");
static_assert(sizeof(TISysClassInfo) == 104, "class record size");
#endif

#endif /* INTERVITRUM_ABI_H */
