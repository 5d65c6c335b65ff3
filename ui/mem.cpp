// Tracked memory blocks. The heap stands in for DOS memory; the table, its guard word and
// its checks are kept so that a stray free or an overwritten table shows at once.
#include "ui/mem.h"
#include "ui/crt.h"
#include <cstdint>
#include <cstdlib>

// Bounds how many blocks can be live at once, and doubles as the value the guard word must keep.
enum { MEM_TABLE = 1024 };

struct MemEntry {
    uintptr_t seg;     // block start, 0 = free entry
    unsigned long len; // bytes
};

static struct {
    unsigned short guard;
    MemEntry table[MEM_TABLE];
} mem = {MEM_TABLE, {}};

// Zero and anything above 0xFFF0 get a full 64K, and tiny requests get 1024. The rest round up to
// 16: 4006 becomes 4021 / 16 * 16 = 4016.
static unsigned long mem_size_rule(unsigned short bytes)
{
    if (bytes == 0 || bytes > 0xFFF0)
        return 65536;
    if (bytes < 64)
        return 1024;
    return ((unsigned long)bytes + 15) / 16 * 16;
}

void *Mget(unsigned short bytes)
{
    for (int i = 0; i < MEM_TABLE; i++) {
        if (mem.table[i].seg)
            continue;
        unsigned long len = mem_size_rule(bytes);
        void *p = calloc(1, len);
        if (!p)
            return nullptr;
        mem.table[i].seg = (uintptr_t)p;
        mem.table[i].len = len;
        return p;
    }
    // A full table looks the same to the caller as an exhausted heap.
    return nullptr;
}

// Matches an address anywhere inside a live block, not just its start; one past the end does not
// match.
static int mem_find(const void *block)
{
    uintptr_t a = (uintptr_t)block;
    for (int i = 0; i < MEM_TABLE; i++)
        if (mem.table[i].seg && a >= mem.table[i].seg && a < mem.table[i].seg + mem.table[i].len)
            return i;
    return -1;
}

void Mfree(void *block)
{
    if (!block)
        crtfatal("Mfree: attempt to free NULL block");
    int i = mem_find(block);
    if (i < 0)
        crtfatal("Mfree: no such block");
    // Frees the recorded start, since the caller's pointer may lie inside the block.
    free((void *)mem.table[i].seg);
    // Both fields are cleared together, because Mcheck treats a half-cleared entry as fatal.
    mem.table[i].seg = 0;
    mem.table[i].len = 0;
}

void *Mcheck()
{
    if (mem.guard != MEM_TABLE)
        crtfatal("Mcheck: counter is corrupt");
    for (int i = 0; i < MEM_TABLE; i++) {
        const MemEntry &e = mem.table[i];
        if (e.seg && e.len == 0)
            crtfatal("Mcheck: seg!=0&&len==0");
        if (!e.seg && e.len)
            crtfatal("Mcheck: seg==0&&len!=0");
    }
    for (int i = 0; i < MEM_TABLE; i++) {
        if (!mem.table[i].seg)
            continue;
        // Each pair is visited in both orders, so testing whether one start lies inside the other
        // block finds every overlap.
        for (int j = 0; j < MEM_TABLE; j++) {
            if (j == i || !mem.table[j].seg)
                continue;
            if (mem.table[j].seg == mem.table[i].seg)
                crtfatal("Mcheck: duplicate seg");
            if (mem.table[j].seg >= mem.table[i].seg &&
                mem.table[j].seg < mem.table[i].seg + mem.table[i].len)
                crtfatal("Mcheck: seg overlap");
        }
    }
    return &mem.table;
}

void Mfreeall()
{
    // Runs first so that a corrupt table stops here before its addresses reach free.
    Mcheck();
    for (int i = 0; i < MEM_TABLE; i++)
        if (mem.table[i].seg)
            Mfree((void *)mem.table[i].seg);
}
