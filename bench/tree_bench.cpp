// The tree's own costs, apart from the system calls that the dialogue adds: insertion
// in shuffled and in sorted order, each printout per node into a sink that only counts
// bytes, and the memory that each node takes.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <numeric>
#include <random>
#include <streambuf>
#include <vector>

#include "tests/support/program.h"

// Standard output's stand-in: a small buffer that is counted and reused, never kept.
class CountingSink : public std::streambuf {
public:
    CountingSink() { setp(buffer, buffer + sizeof buffer); }
    size_t bytes() { return counted + (pptr() - pbase()); }

protected:
    int_type overflow(int_type c) override {
        counted += pptr() - pbase();
        setp(buffer, buffer + sizeof buffer);
        if (c != traits_type::eof()) sputc(traits_type::to_char_type(c));
        return traits_type::not_eof(c);
    }
    int sync() override { return 0; }

private:
    char buffer[1 << 14];
    size_t counted = 0;
};

// The tree never releases its nodes; a benchmark that builds many trees must.
static void release(BinaryTree& bt) {
    std::vector<Node*> pending;
    if (bt.getHead()) pending.push_back(bt.getHead());
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        if (node->left) pending.push_back(node->left);
        if (node->right) pending.push_back(node->right);
        delete node;
    }
}

static long residentBytes() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// Resident-set growth over a million random insertions, divided by the nodes. It runs
// first, before any other benchmark has freed memory that these nodes could reuse.
static void BM_MemoryPerNode(benchmark::State& state) {
    const int n = 1000000;
    std::mt19937 random(1);
    for (auto _ : state) {
        long before = residentBytes();
        BinaryTree bt;
        for (int i = 0; i < n; i++) bt.insert(static_cast<int>(random()), nullptr);
        long after = residentBytes();
        state.counters["bytes_per_node"] = static_cast<double>(after - before) / n;
        state.counters["sizeof_Node"] = sizeof(Node);
        release(bt);
    }
}
BENCHMARK(BM_MemoryPerNode)->Iterations(1)->Unit(benchmark::kMillisecond);

static std::vector<int> shuffled(int n) {
    std::vector<int> values(n);
    std::iota(values.begin(), values.end(), 0);
    std::shuffle(values.begin(), values.end(), std::mt19937(n));
    return values;
}

static void insertAll(benchmark::State& state, const std::vector<int>& values) {
    for (auto _ : state) {
        BinaryTree bt;
        for (int v : values) bt.insert(v, nullptr);
        benchmark::DoNotOptimize(bt.getHead());
        state.PauseTiming();
        release(bt);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * values.size());
}

static void BM_InsertShuffled(benchmark::State& state) {
    insertAll(state, shuffled(state.range(0)));
}
BENCHMARK(BM_InsertShuffled)->RangeMultiplier(10)->Range(1000, 100000);

// Sorted input builds a chain: every insertion walks the whole of it.
static void BM_InsertSorted(benchmark::State& state) {
    std::vector<int> values(state.range(0));
    std::iota(values.begin(), values.end(), 0);
    insertAll(state, values);
}
BENCHMARK(BM_InsertSorted)->Arg(500)->Arg(2000);

// A printout of a tree built from values, timed per node, its bytes counted.
template <typename Printout>
static void printEach(benchmark::State& state, const std::vector<int>& values, Printout printout) {
    BinaryTree bt;
    for (int v : values) bt.insert(v, nullptr);
    CountingSink sink;
    std::streambuf* saved = std::cout.rdbuf(&sink);
    for (auto _ : state) printout(bt);
    std::cout.rdbuf(saved);
    benchmark::DoNotOptimize(sink.bytes());
    state.SetItemsProcessed(state.iterations() * values.size());
    state.SetBytesProcessed(sink.bytes());
    release(bt);
}

static void list(BinaryTree& bt) { bt.printTree(nullptr); }
static void draw(BinaryTree& bt) { bt.printTreeVedaz(10, 0, '<', nullptr); }

static void BM_ListRandom(benchmark::State& state) {
    printEach(state, shuffled(state.range(0)), list);
}
static void BM_DrawRandom(benchmark::State& state) {
    printEach(state, shuffled(state.range(0)), draw);
}
BENCHMARK(BM_ListRandom)->RangeMultiplier(10)->Range(1000, 100000);
BENCHMARK(BM_DrawRandom)->RangeMultiplier(10)->Range(1000, 100000);

static std::vector<int> ascending(int n) {
    std::vector<int> values(n);
    std::iota(values.begin(), values.end(), 0);
    return values;
}
static void BM_ListChain(benchmark::State& state) {
    printEach(state, ascending(state.range(0)), list);
}
static void BM_DrawChain(benchmark::State& state) {
    printEach(state, ascending(state.range(0)), draw);
}
BENCHMARK(BM_ListChain)->Arg(2000);
BENCHMARK(BM_DrawChain)->Arg(2000);

BENCHMARK_MAIN();
