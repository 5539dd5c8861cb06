/*
 * Keeps guest memory in host pages that Unicorn is shown by pointer. An arena reserves host
 * address space for a stretch of guest addresses; a run is a mapped piece of an arena with one set
 * of rights, listed in m_runs and in Unicorn's own map. showRun() and hideRun() change both lists
 * together, and as the bytes live in the arena, a run can be hidden, split or joined without
 * copying them. Mapping, unmapping and changing rights are built on this pair. setAreas() has to
 * come before other mappings, because findFree() takes the second arena as the mapping area.
 */
#include "guestmemory.h"

#include <algorithm>
#include <sys/mman.h>

namespace {

// Fixed mappings outside the usual areas get a reservation this large
// around them, so that their neighbours can merge with them.
constexpr uint64_t kFixedArena = 64u << 20;

// Works because kPage is a power of two: with pages of 4096 bytes, 4097 becomes 8192 and 8192
// stays. Near the top of the range the sum wraps to a small value, which setHeapEnd() tests for.
uint64_t pageUp(uint64_t v)
{
    return (v + GuestMemory::kPage - 1) & ~(GuestMemory::kPage - 1);
}

} // namespace

GuestMemory::GuestMemory(uc_engine *uc, uint64_t limitBytes) : m_uc(uc), m_limit(limitBytes) {}

GuestMemory::~GuestMemory()
{
    // The owner closes the emulator first; only the host pages are ours.
    for (const Arena &a : m_arenas)
        ::munmap(a.host, size_t(a.end - a.begin));
}

const GuestMemory::Arena *GuestMemory::addArena(uint64_t begin, uint64_t end)
{
    // Address space only: pages are committed as they are mapped.
    void *p = ::mmap(nullptr, size_t(end - begin), PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
    m_arenas.push_back({begin, end, static_cast<char *>(p)});
    return &m_arenas.back();
}

void GuestMemory::setAreas(uint64_t heapBegin, uint64_t mmapBase, uint64_t mmapLimit)
{
    m_heapBegin = m_heapEnd = heapBegin;
    // The heap can never need more than the whole limit, and it must stop where the mapping area
    // starts if that lies above it.
    uint64_t heapEnd = heapBegin + m_limit;
    if (heapBegin < mmapBase)
        heapEnd = std::min(heapEnd, mmapBase);
    if (heapEnd > heapBegin)
        addArena(heapBegin, heapEnd);
    // Mappings come and go: four times the limit leaves room for holes.
    if (mmapLimit > mmapBase)
        addArena(mmapBase, mmapBase + std::min(mmapLimit - mmapBase, 4 * m_limit));
}

// Finds the arena that holds the whole range, not just its start. Comparing size with a.end - at
// avoids the sum at + size, which could overflow.
const GuestMemory::Arena *GuestMemory::arenaOf(uint64_t at, uint64_t size) const
{
    for (const Arena &a : m_arenas)
        if (at >= a.begin && at < a.end && size <= a.end - at)
            return &a;
    return nullptr;
}

char *GuestMemory::hostOf(uint64_t at) const
{
    const Arena *a = arenaOf(at, 1);
    return a ? a->host + (at - a->begin) : nullptr;
}

int GuestMemory::regionCount() const
{
    uc_mem_region *regions = nullptr;
    uint32_t count = 0;
    // If Unicorn cannot list its regions, the count is taken as full, so that fitsRegions()
    // refuses to add more.
    if (uc_mem_regions(m_uc, &regions, &count) != UC_ERR_OK)
        return kMaxRegions;
    uc_free(regions);
    return int(count);
}

bool GuestMemory::fitsRegions(int more) const
{
    return regionCount() + more <= kMaxRegions;
}

bool GuestMemory::isTaken(uint64_t begin, uint64_t end) const
{
    uc_mem_region *regions = nullptr;
    uint32_t count = 0;
    if (uc_mem_regions(m_uc, &regions, &count) != UC_ERR_OK)
        return true;
    bool taken = false;
    // Unicorn's region end is the last byte inside the region, while the end passed in is one past
    // the range; hence < on one side and <= on the other.
    for (uint32_t i = 0; i < count && !taken; ++i)
        taken = regions[i].begin < end && begin <= regions[i].end;
    uc_free(regions);
    return taken;
}

// First fit in the mapping area, with 0 for no room. It asks Unicorn rather than m_runs, so
// regions mapped without this class are avoided too. If the area starts at 0x70000000 and its
// first 0x1000 bytes are taken, a request for 0x1000 gives 0x70001000.
uint64_t GuestMemory::findFree(uint64_t size) const
{
    if (m_arenas.size() < 2)
        return 0;
    const Arena &area = m_arenas[1];
    uc_mem_region *regions = nullptr;
    uint32_t count = 0;
    if (uc_mem_regions(m_uc, &regions, &count) != UC_ERR_OK)
        return 0;
    std::vector<std::pair<uint64_t, uint64_t>> taken;
    for (uint32_t i = 0; i < count; ++i)
        taken.emplace_back(regions[i].begin, regions[i].end);
    uc_free(regions);
    std::sort(taken.begin(), taken.end());
    uint64_t at = area.begin;
    for (const auto &[begin, last] : taken) {
        if (last < at)
            continue;
        // The first test protects the unsigned subtraction: a region may start below at and still
        // end beyond it.
        if (begin >= at && begin - at >= size)
            break;
        at = std::max(at, pageUp(last + 1));
        if (at >= area.end)
            return 0;
    }
    return (at < area.end && area.end - at >= size) ? at : 0;
}

// Needs an arena that covers the range and host pages already made accessible. Returns end() and
// records nothing if Unicorn refuses.
GuestMemory::Runs::iterator GuestMemory::showRun(uint64_t at, uint64_t size, uint32_t prot)
{
    if (uc_mem_map_ptr(m_uc, at, size_t(size), prot, hostOf(at)) != UC_ERR_OK)
        return m_runs.end();
    return m_runs.emplace(at, Run{size, prot}).first;
}

// Takes the run out of Unicorn and m_runs but leaves the host pages and m_used alone. The iterator
// is invalid afterwards, so callers copy the run first.
void GuestMemory::hideRun(Runs::iterator it)
{
    uc_mem_unmap(m_uc, it->first, size_t(it->second.size));
    // Code translated from these pages must not outlive their rights.
    if (it->second.prot & UC_PROT_EXEC)
        uc_ctl_remove_cache(m_uc, it->first, it->first + it->second.size);
    m_runs.erase(it);
}

// Joins a run with touching neighbours of equal rights that are no larger than itself, which
// spares a big run from being mapped again for each small addition. Adding single pages one after
// another gives runs of 1, then 2, then 2 and 1; the fourth page joins the 1 to make 2, then the 2
// to make 4. The number of regions thus stays small. Both must lie in the same arena, since one
// run needs one unbroken piece of host memory.
void GuestMemory::coalesce(Runs::iterator it)
{
    for (;;) {
        const uint64_t at = it->first;
        const Run run = it->second;
        const Arena *arena = arenaOf(at, run.size);
        Runs::iterator other = m_runs.end();
        if (it != m_runs.begin()) {
            auto prev = std::prev(it);
            if (prev->first + prev->second.size == at && prev->second.prot == run.prot &&
                prev->second.size <= run.size && arenaOf(prev->first, prev->second.size) == arena)
                other = prev;
        }
        if (other == m_runs.end()) {
            auto next = std::next(it);
            if (next != m_runs.end() && at + run.size == next->first && next->second.prot == run.prot &&
                next->second.size <= run.size && arenaOf(next->first, next->second.size) == arena)
                other = next;
        }
        if (other == m_runs.end())
            return;
        const uint64_t begin = std::min(at, other->first);
        const uint64_t size = run.size + other->second.size;
        hideRun(other);
        hideRun(m_runs.find(at));
        it = showRun(begin, size, run.prot);
        if (it == m_runs.end())
            return;
    }
}

bool GuestMemory::map(uint64_t at, uint64_t size, uint32_t prot)
{
    // The limit is compared by subtraction, as m_used + size could overflow.
    if (size == 0 || size > m_limit - m_used || !fitsRegions(1) || isTaken(at, at + size))
        return false;
    if (!arenaOf(at, size)) {
        // Rounds out to 64 MiB borders: a page at 0x10010000 reserves 0x10000000 to 0x14000000. If
        // that wraps or overlaps an existing arena, just the requested range is reserved.
        const uint64_t begin = at & ~(kFixedArena - 1);
        const uint64_t end = (at + size + kFixedArena - 1) & ~(kFixedArena - 1);
        bool clash = end < begin;
        for (const Arena &a : m_arenas)
            clash = clash || (a.begin < end && begin < a.end);
        if (!(clash ? addArena(at, at + size) : addArena(begin, end)))
            return false;
    }
    char *host = hostOf(at);
    // Host pages are readable and writable whatever prot says; the guest's rights are enforced by
    // Unicorn through the run.
    if (::mprotect(host, size_t(size), PROT_READ | PROT_WRITE) != 0)
        return false;
    auto it = showRun(at, size, prot);
    if (it == m_runs.end()) {
        ::mprotect(host, size_t(size), PROT_NONE);
        return false;
    }
    m_used += size;
    coalesce(it);
    return true;
}

bool GuestMemory::ownsAll(uint64_t at, uint64_t size) const
{
    uint64_t p = at;
    const uint64_t end = at + size;
    while (p < end) {
        // The run before the first one that starts after p is the only one that can contain p. If
        // it does, the walk goes on from its end, so touching runs count as one stretch and any
        // gap fails.
        auto it = m_runs.upper_bound(p);
        if (it == m_runs.begin())
            return false;
        --it;
        if (p >= it->first + it->second.size)
            return false;
        p = it->first + it->second.size;
    }
    return true;
}

bool GuestMemory::ownsAny(uint64_t at, uint64_t size) const
{
    // Runs do not overlap, so two candidates suffice: the last one starting before at, if it
    // reaches past at, and the first one starting at or after it.
    auto it = m_runs.lower_bound(at);
    if (it != m_runs.begin() && std::prev(it)->first + std::prev(it)->second.size > at)
        return true;
    return it != m_runs.end() && it->first < at + size;
}

bool GuestMemory::unmap(uint64_t at, uint64_t size)
{
    const uint64_t end = at + size;
    // The starts are gathered first because the loop below erases and inserts runs.
    std::vector<uint64_t> starts;
    for (const auto &[begin, run] : m_runs)
        if (begin < end && at < begin + run.size)
            starts.push_back(begin);
    for (const uint64_t s : starts) {
        const auto it = m_runs.find(s);
        const Run run = it->second;
        const uint64_t runEnd = s + run.size;
        const uint64_t lo = std::max(s, at), hi = std::min(runEnd, end);
        // Cutting a hole turns one run into two: taking 0x2000 to 0x3000 out of 0x1000 to 0x5000
        // leaves a piece on each side. Such a run covers the whole range and is the only one
        // touched, so failing here leaves everything unchanged.
        if (lo > s && hi < runEnd && !fitsRegions(1))
            return false; // as the kernel does past its map count
        hideRun(it);
        if (lo > s)
            showRun(s, lo - s, run.prot);
        if (hi < runEnd)
            showRun(hi, runEnd - hi, run.prot);
        // Dropped pages read as zero when mapped again, and free their memory.
        char *host = hostOf(lo);
        ::madvise(host, size_t(hi - lo), MADV_DONTNEED);
        ::mprotect(host, size_t(hi - lo), PROT_NONE);
        m_used -= hi - lo;
    }
    return true;
}

bool GuestMemory::protect(uint64_t at, uint64_t size, uint32_t prot)
{
    // At worst the range lies inside one run and splits it in three, which adds two regions.
    if (!fitsRegions(2))
        return false;
    const uint64_t end = at + size;
    std::vector<uint64_t> starts;
    for (const auto &[begin, run] : m_runs)
        if (begin < end && at < begin + run.size)
            starts.push_back(begin);
    for (const uint64_t s : starts) {
        const auto it = m_runs.find(s);
        const Run run = it->second;
        const uint64_t runEnd = s + run.size;
        const uint64_t lo = std::max(s, at), hi = std::min(runEnd, end);
        hideRun(it);
        if (lo > s)
            showRun(s, lo - s, run.prot);
        if (hi < runEnd)
            showRun(hi, runEnd - hi, run.prot);
        const auto middle = showRun(lo, hi - lo, prot);
        if (middle == m_runs.end())
            return false;
        coalesce(middle);
    }
    return true;
}

// Moves the end of the heap, rounded up to a page, by mapping or unmapping the difference. On
// failure m_heapEnd keeps its old value.
bool GuestMemory::setHeapEnd(uint64_t end)
{
    const uint64_t want = pageUp(end);
    // The second test catches an end so high that rounding it up wrapped around.
    if (want < m_heapBegin || want < end)
        return false;
    if (want > m_heapEnd) {
        // The arena test keeps the heap inside its reservation; without it map() would reserve a
        // new arena for the part beyond.
        if (!arenaOf(m_heapEnd, want - m_heapEnd) || !map(m_heapEnd, want - m_heapEnd, UC_PROT_READ | UC_PROT_WRITE))
            return false;
    } else if (want < m_heapEnd && !unmap(want, m_heapEnd - want)) {
        return false;
    }
    m_heapEnd = want;
    return true;
}
