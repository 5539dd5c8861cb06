#pragma once

#include <unicorn/unicorn.h>

#include <cstdint>
#include <map>
#include <vector>

// The anonymous memory of an emulated program (its heap and its anonymous
// mappings), kept within two bounds: the bytes it may take, and the number
// of emulator mappings, which the emulator cannot hold without limit.
//
// Guest pages live in host reservations (arenas) that never move, so
// neighbouring runs of pages with the same rights can be shown to the
// emulator as one mapping. Runs merge like the digits of a binary counter
// (a run absorbs a neighbour no larger than itself), which keeps a program
// that maps page after page, or grows its heap a page at a time, to a
// handful of mappings at a cost that stays near linear.
class GuestMemory
{
public:
    static constexpr uint64_t kPage = 4096;
    // Far below the emulator's own ceiling (it aborts somewhere past a
    // thousand mappings), far above what real programs need once merged.
    static constexpr int kMaxRegions = 256;

    GuestMemory(uc_engine *uc, uint64_t limitBytes);
    ~GuestMemory();
    GuestMemory(const GuestMemory &) = delete;
    GuestMemory &operator=(const GuestMemory &) = delete;

    uint64_t limit() const { return m_limit; }
    uint64_t used() const { return m_used; }

    // Where the heap starts and where anonymous mappings are placed.
    void setAreas(uint64_t heapBegin, uint64_t mmapBase, uint64_t mmapLimit);
    uint64_t heapBegin() const { return m_heapBegin; }

    // Regions the emulator holds now, ours and the image's.
    int regionCount() const;
    // True when [begin, end) touches anything the emulator has mapped.
    bool isTaken(uint64_t begin, uint64_t end) const;
    // Lowest free range of size bytes in the mapping area; 0 if none.
    uint64_t findFree(uint64_t size) const;

    // New zero-filled anonymous pages at [at, at + size); at and size are page
    // aligned and the range is free. False: over a bound or no host memory.
    bool map(uint64_t at, uint64_t size, uint32_t prot);
    // Drops the anonymous pages of [at, at + size); other pages stay.
    bool unmap(uint64_t at, uint64_t size);
    bool ownsAll(uint64_t at, uint64_t size) const;
    bool ownsAny(uint64_t at, uint64_t size) const;
    // New rights for pages of ours.
    bool protect(uint64_t at, uint64_t size, uint32_t prot);

    // Moves the end of the heap (rounded up to a page); false when it cannot.
    bool setHeapEnd(uint64_t end);

private:
    struct Arena
    {
        uint64_t begin = 0, end = 0;
        char *host = nullptr;
    };
    struct Run
    {
        uint64_t size = 0;
        uint32_t prot = 0;
    };
    using Runs = std::map<uint64_t, Run>;

    const Arena *arenaOf(uint64_t at, uint64_t size) const;
    const Arena *addArena(uint64_t begin, uint64_t end);
    char *hostOf(uint64_t at) const;
    Runs::iterator showRun(uint64_t at, uint64_t size, uint32_t prot);
    void hideRun(Runs::iterator it);
    void coalesce(Runs::iterator it);
    bool fitsRegions(int more) const;

    uc_engine *m_uc;
    uint64_t m_limit;
    uint64_t m_used = 0;
    uint64_t m_heapBegin = 0, m_heapEnd = 0;
    std::vector<Arena> m_arenas;
    Runs m_runs;
};
