/* The floor that the program is measured against: the same dialogue, byte for byte,
 * in plain C, formatted by hand into one buffer (blanks by memset, each piece's room
 * checked once) and written with one raw write(2) at exactly each point where the program
 * flushes. Nothing can do the specified work with fewer system calls.
 *
 *   cc -O2 -o floor floor.c && ./floor < input
 */
#include <limits.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

struct node {
    int value;
    struct node *left, *right;
};

static char* out;
static size_t used, capacity;

/* Room for n more bytes: checked once per piece of output, which is then formatted by hand
 * straight into the one buffer. */
static char* room(size_t n) {
    if (used + n > capacity) {
        while (used + n > capacity) capacity = capacity ? 2 * capacity : 1 << 16;
        out = realloc(out, capacity);
        if (!out) exit(2);
    }
    return out + used;
}

static void put(const char* s, size_t n) {
    memcpy(room(n), s, n);
    used += n;
}

static void puts_(const char* s) { put(s, strlen(s)); }

static void flush(void) {
    size_t done = 0;
    while (done < used) {
        ssize_t n = write(1, out + done, used - done);
        if (n <= 0) exit(1);
        done += (size_t)n;
    }
    used = 0;
}

static void line_end(void) {
    put("\n", 1);
    flush();
}

/* Writes v in decimal at to, which has room for 11 bytes; returns the end. */
static char* format_int(char* to, int v) {
    char digits[11];
    int at = sizeof digits;
    unsigned magnitude = v < 0 ? 0u - (unsigned)v : (unsigned)v;
    do digits[--at] = (char)('0' + magnitude % 10);
    while ((magnitude /= 10) != 0);
    if (v < 0) *to++ = '-';
    memcpy(to, digits + at, sizeof digits - at);
    return to + (sizeof digits - at);
}

/* A listing's entry: the value and ", ". */
static void put_entry(int v) {
    char* end = format_int(room(13), v);
    end[0] = ',', end[1] = ' ';
    used = (size_t)(end + 2 - out);
}

/* A drawing's node line: indentation, prefix, value, ending. */
static void put_node(int level, char prefix, int v, const char* ending) {
    size_t blanks = level ? 10 * (size_t)level - 1 : 0;
    char* to = room(blanks + 15);
    memset(to, ' ', blanks);
    to += blanks;
    *to++ = prefix;
    to = format_int(to, v);
    to[0] = ending[0], to[1] = ending[1];
    used = (size_t)(to + 2 - out);
}

/* The whole input in memory; a read position into it. */
static char* in;
static size_t in_len, in_pos;

static int is_space(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

/* 1: a number was read; 0: not a number here; -1: end of input. */
static int extract(int* num) {
    while (in_pos < in_len && is_space(in[in_pos])) in_pos++;
    if (in_pos == in_len) return -1;
    int negative = in[in_pos] == '-';
    if (in[in_pos] == '-' || in[in_pos] == '+') in_pos++;
    if (in_pos == in_len) return -1;
    if (in[in_pos] < '0' || in[in_pos] > '9') return 0;
    long long magnitude = 0;
    int overflow = 0;
    while (in_pos < in_len && in[in_pos] >= '0' && in[in_pos] <= '9') {
        magnitude = magnitude * 10 + (in[in_pos++] - '0');
        if (magnitude > 2147483648LL) overflow = 1, magnitude = 2147483648LL;
    }
    if (overflow || magnitude > (negative ? 2147483648LL : 2147483647LL)) return 0;
    *num = (int)(negative ? -magnitude : magnitude);
    return 1;
}

/* A read flushes pending output first, as the tie does while the input stream is
 * still in good order, that is until a read has run into the end of the input. */
static int good = 1;

static int read_integer(void) {
    int num, got;
    for (;;) {
        if (good) flush();
        got = extract(&num);
        if (got == 1) {
            if (in_pos == in_len) good = 0;
            return num;
        }
        if (got < 0) {
            flush();
            exit(0);
        }
        char* newline = memchr(in + in_pos, '\n', in_len - in_pos);
        in_pos = newline ? (size_t)(newline - in) + 1 : in_len;
        puts_("That's not an integer - please try again: ");
        good = in_pos < in_len;
    }
}

static struct node* root;

static void insert(int value) {
    struct node *n = malloc(sizeof *n), **link = &root;
    n->value = value;
    n->left = n->right = NULL;
    while (*link) link = (*link)->value >= value ? &(*link)->left : &(*link)->right;
    *link = n;
}

static struct node** stack;
static size_t stack_cap;

static void reserve(size_t depth) {
    if (depth >= stack_cap) {
        stack_cap = 2 * depth + 64;
        stack = realloc(stack, stack_cap * sizeof *stack);
    }
}

static void list(void) {
    size_t depth = 0;
    for (struct node* n = root; n || depth;) {
        if (n) {
            reserve(depth);
            stack[depth++] = n;
            n = n->left;
        } else {
            n = stack[--depth];
            put_entry(n->value);
            n = n->right;
        }
    }
}

static void draw(void) {
    puts_("\nPrinting Tree (Vedaz) ****************");
    line_end();
    /* Depth is the indentation level; a node is a right child when it was pushed from the right
     * spine. */
    size_t depth = 0;
    static int *levels, *rights;
    static size_t cap;
    struct node* n = root;
    int level = 0, right = 0;
    for (;;) {
        while (n) {
            reserve(depth);
            if (depth >= cap) {
                cap = 2 * depth + 64;
                levels = realloc(levels, cap * sizeof *levels);
                rights = realloc(rights, cap * sizeof *rights);
            }
            stack[depth] = n, levels[depth] = level, rights[depth] = right, depth++;
            n = n->right, level++, right = 1;
        }
        if (!depth) break;
        depth--;
        n = stack[depth], level = levels[depth], right = rights[depth];
        line_end();
        put_node(level,
                 level == 0 ? '<'
                 : right    ? '/'
                            : '\\',
                 n->value,
                 n->left && n->right ? "<\n"
                 : n->left           ? "`\n"
                 : n->right          ? ".\n"
                                     : ":\n");
        n = n->left, level++, right = 0;
    }
}

int main(void) {
    size_t cap = 1 << 16;
    in = malloc(cap);
    for (ssize_t n; (n = read(0, in + in_len, cap - in_len)) > 0;) {
        in_len += (size_t)n;
        if (in_len == cap) in = realloc(in, cap *= 2);
    }
    puts_("Quillmere (Solution)\n");
    puts_("Enter any positive number to insert it (then hit return) ");
    line_end();
    for (;;) {
        puts_("\nEnter an integer value: ");
        insert(read_integer());
        list();
        draw();
    }
}
