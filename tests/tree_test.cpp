// The search tree in-process: insertion shown through the drawing, both printouts
// against their exact text, the flush after every line end, trees far deeper than a
// call stack allows, and the walks checked against a plain recursive rendering.
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <functional>
#include <random>
#include <streambuf>
#include <string>
#include <vector>

#include "program.h"
#include "texts.h"

// Stands in for standard output: keeps the bytes (or only counts them) and notes the
// offset of every flush.
class Sink : public std::streambuf {
public:
    explicit Sink(bool keep = true) : keep(keep) {}
    std::string text;
    size_t bytes = 0;
    std::vector<size_t> flushes;  // bytes written before each flush

protected:
    int_type overflow(int_type c) override {
        if (c != traits_type::eof()) {
            char ch = traits_type::to_char_type(c);
            xsputn(&ch, 1);
        }
        return traits_type::not_eof(c);
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        if (keep) text.append(s, n);
        bytes += n;
        return n;
    }
    int sync() override {
        flushes.push_back(bytes);
        return 0;
    }

private:
    bool keep;
};

// Runs f with standard output going into sink.
static void into(Sink& sink, const std::function<void()>& f) {
    std::streambuf* saved = std::cout.rdbuf(&sink);
    f();
    std::cout.rdbuf(saved);
}

static std::string captured(const std::function<void()>& f) {
    Sink sink;
    into(sink, f);
    return sink.text;
}

static BinaryTree treeOf(const std::vector<int>& values) {
    BinaryTree bt;
    for (int v : values) bt.insert(v, nullptr);
    return bt;
}

static std::string listing(BinaryTree& bt) {
    return captured([&] { bt.printTree(nullptr); });
}

static std::string drawing(BinaryTree& bt) {
    return captured([&] { bt.printTreeVedaz(10, 0, '<', nullptr); });
}

// ---- Insertion, seen through the printouts ----------------------------------

TEST(Insert, PlacesEachValueInSortedPositionWithEqualValuesToTheLeft) {
    struct {
        std::vector<int> values;
        const char* listing;
        const char* drawing;
    } cases[] = {
        {{50}, "50, ", R"(
Printing Tree (Vedaz) ****************

<50:
)"},
        {{50, 30}, "30, 50, ", R"(
Printing Tree (Vedaz) ****************

<50`

         \30:
)"},
        {{50, 30, 70}, "30, 50, 70, ", R"(
Printing Tree (Vedaz) ****************

         /70:

<50<

         \30:
)"},
        // The second 50 goes left at 50, then right at 30 and at 40.
        {{50, 30, 70, 20, 40, 60, 80, 50}, "20, 30, 40, 50, 50, 60, 70, 80, ", R"(
Printing Tree (Vedaz) ****************

                   /80:

         /70<

                   \60:

<50<

                             /50:

                   /40.

         \30<

                   \20:
)"},
        {{1, 2, 3, 4}, "1, 2, 3, 4, ", R"(
Printing Tree (Vedaz) ****************

                             /4:

                   /3.

         /2.

<1.
)"},
        {{7, 7, 7}, "7, 7, 7, ", R"(
Printing Tree (Vedaz) ****************

<7`

         \7`

                   \7:
)"},
        {{0, -5, 3}, "-5, 0, 3, ", R"(
Printing Tree (Vedaz) ****************

         /3:

<0<

         \-5:
)"},
        {{INT_MIN, INT_MAX, 0, INT_MIN}, "-2147483648, -2147483648, 0, 2147483647, ", R"(
Printing Tree (Vedaz) ****************

         /2147483647`

                   \0:

<-2147483648<

         \-2147483648:
)"},
        // The first value stays the root whatever comes after it.
        {{5, 9, 1, 3, 7, 5}, "1, 3, 5, 5, 7, 9, ", R"(
Printing Tree (Vedaz) ****************

         /9`

                   \7:

<5<

                             /5:

                   /3.

         \1.
)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("inserted " + testing::PrintToString(c.values));
        BinaryTree bt = treeOf(c.values);
        EXPECT_EQ(listing(bt), c.listing);
        EXPECT_EQ(drawing(bt), c.drawing);
        EXPECT_EQ(bt.getHead()->value, c.values.front());
    }
}

TEST(Insert, BeginsItsDescentAtANonNullStart) {
    BinaryTree bt = treeOf({50, 30, 70});
    Node* seventy = bt.getHead()->right;
    bt.insert(10, seventy);  // the tree trusts its caller: 10 lands below 70
    bt.insert(80, seventy);
    EXPECT_EQ(drawing(bt), R"(
Printing Tree (Vedaz) ****************

                   /80:

         /70<

                   \10:

<50<

         \30:
)");
}

TEST(Insert, NewTreeHasNoRoot) {
    BinaryTree bt;
    EXPECT_EQ(bt.getHead(), nullptr);
}

// ---- The printouts ------------------------------------------------------------

TEST(Printouts, EmptyTreeTexts) {
    BinaryTree bt;
    EXPECT_EQ(listing(bt), texts::emptyListing + "\n");
    EXPECT_EQ(drawing(bt), texts::emptyDrawing + "\n");
}

TEST(Printouts, NonNullStartShowsOnlyThatSubtree) {
    BinaryTree bt = treeOf({50, 30, 70, 20, 40, 60, 80, 50});
    Node* thirty = bt.getHead()->left;
    EXPECT_EQ(captured([&] { bt.printTree(thirty); }), "20, 30, 40, 50, ");
    EXPECT_EQ(captured([&] { bt.printTreeVedaz(10, 0, '<', thirty); }), R"(
Printing Tree (Vedaz) ****************

                   /50:

         /40.

<30<

         \20:
)");
}

TEST(Printouts, CountSpaceAndPrefixAreTakenAsGiven) {
    BinaryTree bt = treeOf({2, 1, 3});
    // count 0 keeps every call at space 0: each writes the header, nothing is indented.
    EXPECT_EQ(captured([&] { bt.printTreeVedaz(0, 0, '<', nullptr); }), R"(
Printing Tree (Vedaz) ****************

Printing Tree (Vedaz) ****************

/3:

<2<

Printing Tree (Vedaz) ****************

\1:
)");
    // The field of width 10 holds the prefix itself: 9 blanks, then the prefix.
    EXPECT_EQ(captured([&] { bt.printTreeVedaz(10, 10, '*', nullptr); }), R"(
                   /3:

         *2<

                   \1:
)");
    // Widths below 2 leave the prefix alone.
    EXPECT_EQ(captured([&] { bt.printTreeVedaz(1, 1, '<', nullptr); }), "\n /3:\n\n<2<\n\n \\1:\n");
}

TEST(Printouts, FlushAtEveryLineEndAndNowhereElse) {
    BinaryTree bt = treeOf({50, 30, 70});
    Sink sink;
    into(sink, [&] {
        bt.printTree(nullptr);
        bt.printTreeVedaz(10, 0, '<', nullptr);
    });
    // A "|" marks each flush: after the header's line end and after the line end
    // before each node; the listing and the nodes' endings are not flushed.
    std::string marked = sink.text;
    for (auto at = sink.flushes.rbegin(); at != sink.flushes.rend(); ++at) marked.insert(*at, "|");
    EXPECT_EQ(marked, R"(30, 50, 70, 
Printing Tree (Vedaz) ****************
|
|         /70:

|<50<

|         \30:
)");
}

// Standard output's own buffer takes one piece far larger than itself, a drawing line of a
// deep tree say, and hands everything since the last flush on whole at the flush.
TEST(Printouts, APieceLargerThanTheBufferGoesOutWholeAtTheFlush) {
    struct Exposed : FlushPointOutput {
        bool holdsWhatIsPut() const { return pptr() <= epptr(); }
    };
    const std::string line(1000, '5'), piece(size_t{1} << 20, '7');  // the buffer starts at 64 KiB
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fflush(stdout);
    const int terminal = dup(STDOUT_FILENO);
    dup2(fileno(file), STDOUT_FILENO);
    Exposed buffer;
    std::ostream out(&buffer);
    out << line << piece;
    const bool held = buffer.holdsWhatIsPut();
    out.flush();
    std::fflush(stdout);
    dup2(terminal, STDOUT_FILENO);
    close(terminal);
    EXPECT_TRUE(held);
    EXPECT_TRUE(out.good());
    std::string written(line.size() + piece.size() + 1, '\0');
    std::rewind(file);
    written.resize(std::fread(written.data(), 1, written.size(), file));
    std::fclose(file);
    EXPECT_TRUE(written == line + piece) << written.size() << " bytes written";
}

// ---- Depth --------------------------------------------------------------------

// Runs f on a thread with a 256 KiB stack, so that any recursion whose depth follows
// the tree's overflows it and fails the test.
static void onSmallStack(const std::function<void()>& f) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 256 * 1024);
    pthread_t thread;
    auto body = [](void* arg) -> void* {
        (*static_cast<const std::function<void()>*>(arg))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, body, const_cast<std::function<void()>*>(&f)), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

// A chain of n nodes built in linear time: each insertion starts at the deepest node.
static BinaryTree chain(int n, bool ascending) {
    BinaryTree bt;
    bt.insert(ascending ? 0 : n - 1, nullptr);
    Node* deepest = bt.getHead();
    for (int i = 1; i < n; i++) {
        bt.insert(ascending ? i : n - 1 - i, deepest);
        deepest = ascending ? deepest->right : deepest->left;
    }
    return bt;
}

TEST(Depth, MillionNodeChainsInsertAndListWithoutRecursion) {
    const int n = 1000000;
    std::string expected;
    for (int i = 0; i <= n; i++) expected += std::to_string(i) + ", ";
    for (bool ascending : {true, false}) {
        SCOPED_TRACE(ascending ? "ascending" : "descending");
        BinaryTree bt = chain(n, ascending);
        std::string listed;
        onSmallStack([&] {
            bt.insert(n, nullptr);  // descends the whole chain from the root
            listed = captured([&] { bt.printTree(nullptr); });
        });
        EXPECT_TRUE(listed == expected) << "listing of " << listed.size() << " bytes differs";
    }
}

TEST(Depth, TenThousandDeepDrawingWithoutRecursion) {
    const int n = 10000;
    for (bool ascending : {true, false}) {
        SCOPED_TRACE(ascending ? "ascending" : "descending");
        BinaryTree bt = chain(n, ascending);
        Sink sink(false);
        onSmallStack([&] { into(sink, [&] { bt.printTreeVedaz(10, 0, '<', nullptr); }); });
        // Header line, then per node: line end, indentation and prefix, value, ending.
        size_t expected = 1 + 38 + 1;
        for (int depth = 0; depth < n; depth++) {
            int value = ascending ? depth : n - 1 - depth;
            expected += 1 + (depth == 0 ? 1 : 10 * depth) + std::to_string(value).size() + 2;
        }
        EXPECT_EQ(sink.bytes, expected);
        EXPECT_EQ(sink.flushes.size(), 1u + n);
    }
}

// ---- The walks against a plain recursive rendering ------------------------------

// The printouts' steps written as the recursion they describe, with the flush points.
struct Rendering {
    std::string text;
    std::vector<size_t> flushes;
    void lineEnd() {
        text += '\n';
        flushes.push_back(text.size());
    }
};

static void referenceList(Node* node, Rendering& r) {
    if (node->left) referenceList(node->left, r);
    r.text += std::to_string(node->value) + ", ";
    if (node->right) referenceList(node->right, r);
}

static void referenceDraw(int count, int space, char prefix, Node* node, Rendering& r) {
    if (space == 0) {
        r.text += texts::header;
        r.lineEnd();
    }
    if (node->right) referenceDraw(count, space + count, '/', node->right, r);
    r.lineEnd();
    if (space > 1) r.text += std::string(space - 1, ' ');
    r.text += prefix + std::to_string(node->value);
    r.text += node->left && node->right ? "<\n" : node->left ? "`\n" : node->right ? ".\n" : ":\n";
    if (node->left) referenceDraw(count, space + count, '\\', node->left, r);
}

TEST(Walks, MatchARecursiveRenderingOnThousandsOfRandomTrees) {
    std::mt19937 random(20261220);
    auto pick = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const int extremes[] = {INT_MIN, INT_MIN + 1, -1, 0, 1, INT_MAX - 1, INT_MAX};
    const int counts[] = {0, 1, 3, 10};
    const int spaces[] = {0, 1, 2, 10, 25};
    const char prefixes[] = {'<', '/', '\\', 'x'};
    for (int round = 0; round < 3000; round++) {
        int size = pick(0, 80), range = pick(0, 3);
        std::vector<int> values;
        for (int i = 0; i < size; i++) {
            if (range == 0) values.push_back(pick(-3, 3));
            if (range == 1) values.push_back(pick(-1000, 1000));
            if (range == 2) values.push_back(extremes[pick(0, 6)]);
            if (range == 3) values.push_back(pick(INT_MIN, INT_MAX));
        }
        BinaryTree bt = treeOf(values);
        // Start at the root or at any node, found by descending at random.
        Node* start = nullptr;
        if (bt.getHead() && pick(0, 1)) {
            start = bt.getHead();
            while (pick(0, 2) && (start->left || start->right))
                start = (start->left && (pick(0, 1) || !start->right)) ? start->left : start->right;
        }
        int count = counts[pick(0, 3)], space = spaces[pick(0, 4)];
        char prefix = prefixes[pick(0, 3)];

        Rendering expected;
        Node* from = start ? start : bt.getHead();
        if (from == nullptr) {
            expected.text = texts::emptyListing;
            expected.lineEnd();
            expected.text += texts::emptyDrawing;
            expected.lineEnd();
        } else {
            referenceList(from, expected);
            referenceDraw(count, space, prefix, from, expected);
        }
        Sink actual;
        into(actual, [&] {
            bt.printTree(start);
            bt.printTreeVedaz(count, space, prefix, start);
        });
        SCOPED_TRACE("round " + std::to_string(round) + ", inserted " +
                     testing::PrintToString(values) + ", drawn with count " +
                     std::to_string(count) + ", space " + std::to_string(space) + ", prefix '" +
                     prefix + "'" +
                     (start ? ", from the node holding " + std::to_string(start->value) : ""));
        ASSERT_EQ(actual.text, expected.text);
        ASSERT_EQ(actual.flushes, expected.flushes);
    }
}
