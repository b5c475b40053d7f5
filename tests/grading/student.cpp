// A student's solution, as written from the textbook: recursive insertion and printouts,
// `cin >> num` with the retry loop. Built as it is, it is right; each FAULT_ macro gives
// it one of the faults graders meet, for quillmere-check's tests.
#include <iostream>
#include <limits>

struct Node {
    int value;
    Node* left = nullptr;
    Node* right = nullptr;
    explicit Node(int v) : value(v) {}
};

// Returns the root of the subtree it was given, and the caller stores it back. That is how a new
// leaf gets linked, and how an empty tree gets its first root.
Node* insert(Node* node, int value) {
    if (node == nullptr) return new Node(value);
#if defined(FAULT_CRASH_ON_DUPLICATE)
    if (node->value == value) {
        volatile Node* missing = nullptr;  // a slip that reads through a null pointer
        return new Node(missing->value);
    }
#endif
#if defined(FAULT_EQUAL_RIGHT)
    if (node->value > value)
#else
    if (node->value >= value)
#endif
        node->left = insert(node->left, value);
    else
        node->right = insert(node->right, value);
    return node;
}

void list(Node* node) {
    if (node == nullptr) return;
    list(node->left);
#if defined(FAULT_NO_FINAL_BLANK)
    static bool first = true;
    if (!first) std::cout << ' ';
    first = false;
    std::cout << node->value << ',';
#else
    std::cout << node->value << ", ";
#endif
    list(node->right);
}

// Needs a non-null node: unlike list, it reads node->right at once. The right subtree is drawn
// first, so larger values come out above.
void draw(Node* node, int space, char prefix) {
#if defined(FAULT_INDENT_9)
    const int step = 9;
#else
    const int step = 10;
#endif
    if (node->right != nullptr) draw(node->right, space + step, '/');
    std::cout << std::endl;
    // Counting from 1 leaves the field's last column to the prefix: space 10 gives 9 blanks and
    // then the prefix, space 0 gives no blanks.
    for (int i = 1; i < space; i++) std::cout << ' ';
    std::cout << prefix << node->value;
#if defined(FAULT_SWAP_MARKS)
    const char* marks[] = {":\n", ".\n", "`\n", "<\n"};
#else
    const char* marks[] = {":\n", "`\n", ".\n", "<\n"};
#endif
    // A left child adds 1 to the index and a right child 2, so a node with only a right child
    // takes marks[2].
    std::cout << marks[(node->left != nullptr) + 2 * (node->right != nullptr)];
    if (node->left != nullptr) draw(node->left, space + step, '\\');
}

int getIntegerInput() {
#if defined(FAULT_WIDE_INTEGER)
    long long num;
#else
    int num;
#endif
    std::cin >> num;
    while (std::cin.fail()) {
        // Tested before clear(), which would wipe the end-of-input flag. A number that ends right
        // at the end of input does not fail, so it is still returned, and the next read ends the
        // process.
        if (std::cin.eof()) {
#if defined(FAULT_HANG_AT_END)
            for (volatile bool waiting = true; waiting;) {
            }
#endif
#if defined(FAULT_GOODBYE)
            std::cout << "\nGoodbye!" << std::endl;
#endif
            std::exit(0);
        }
        // Must come before ignore, which extracts nothing while the stream is in a failed state.
        std::cin.clear();
#if !defined(FAULT_NO_DISCARD)
        std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
#endif
#if defined(FAULT_RETRY_TEXT)
        std::cout << "That is not an integer - please try again: ";
#else
        std::cout << "That's not an integer - please try again: ";
#endif
        std::cin >> num;
    }
    return static_cast<int>(num);
}

int main() {
    std::cout << "Quillmere (Solution)\n";
    std::cout << "Enter any positive number to insert it (then hit return) " << std::endl;
    Node* root = nullptr;
    for (;;) {
        std::cout << "\nEnter an integer value: ";
        // The loop's only way out is the exit inside getIntegerInput. Inserting first guarantees
        // draw a non-null root.
        root = insert(root, getIntegerInput());
        list(root);
        std::cout << "\nPrinting Tree (Vedaz) ****************" << std::endl;
        draw(root, 0, '<');
    }
}
