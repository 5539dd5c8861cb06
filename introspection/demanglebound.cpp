#include "demanglebound.h"

#include <llvm/Demangle/ItaniumDemangle.h>

#include <limits>
#include <memory>
#include <optional>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace {

namespace itd = llvm::itanium_demangle;

// No single mangled character prints more than this many (an "Ss" prints
// the 70 characters of std::basic_string<...>).
constexpr quint64 outputPerInputByte = 40;
// Fixed text a node of the tree prints besides its names and children
// ("construction vtable for ", " const volatile restrict", ...).
constexpr quint64 outputPerNode = 64;
constexpr quint64 outputPerSubstitution = 96;

quint64 add(quint64 a, quint64 b)
{
    return a > std::numeric_limits<quint64>::max() - b ? std::numeric_limits<quint64>::max() : a + b;
}

quint64 multiply(quint64 a, quint64 b)
{
    return b != 0 && a > std::numeric_limits<quint64>::max() / b ? std::numeric_limits<quint64>::max() : a * b;
}

// Without a parse, for names without pack expansions ("Dp", "sp") and
// conversion operators ("cv", whose template parameters refer forward):
// every back reference (a substitution, a template parameter, a constructor
// or destructor name repeating its class) prints at most what the name
// before it prints, so it at most doubles the length so far.
std::optional<quint64> quickBound(QByteArrayView name)
{
    const qsizetype n = name.size();
    quint64 bound = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const char c = name[i];
        const char next = i + 1 < n ? name[i + 1] : '\0';
        if ((c == 'D' && next == 'p') || (c == 's' && next == 'p') || (c == 'c' && next == 'v'))
            return std::nullopt;
        bool reference = false;
        if (c == 'S' || c == 'T') {
            qsizetype k = i + 1;
            while (k < n && ((name[k] >= '0' && name[k] <= '9') || (name[k] >= 'A' && name[k] <= 'Z')))
                ++k;
            reference = k < n && name[k] == '_';
        } else if (c == 'C') {
            reference = (next >= '1' && next <= '5') || next == 'I';
        } else if (c == 'D') {
            reference = next >= '0' && next <= '5';
        }
        bound = add(bound, outputPerInputByte);
        if (reference)
            bound = multiply(bound, 2);
    }
    return bound;
}

constexpr size_t alignedSize(size_t size)
{
    return (size + alignof(std::max_align_t) - 1) & ~(alignof(std::max_align_t) - 1);
}

struct Bound
{
    quint64 value = 0;
    bool done = false;
};

// The parser's node store: nodes live until the parse is dropped. Each node
// carries its bound in front of it and is listed in the order it was made,
// which puts children before their parents (a parser makes a node from
// nodes it already has), forward template references aside.
class NodeArena
{
public:
    void reset()
    {
        blocks.clear();
        used = blockSize;
        made.clear();
        forwardReferences = false;
    }

    template <typename T, typename... Args> T *makeNode(Args &&...args)
    {
        char *at = static_cast<char *>(allocate(boundSize + sizeof(T)));
        new (at) Bound;
        T *node = new (at + boundSize) T(std::forward<Args>(args)...);
        made.push_back(node);
        if constexpr (std::is_same_v<T, itd::ForwardTemplateReference>)
            forwardReferences = true;
        return node;
    }

    void *allocateNodeArray(size_t count) { return allocate(sizeof(itd::Node *) * count); }

    static Bound &boundOf(const itd::Node *node)
    {
        return *reinterpret_cast<Bound *>(const_cast<char *>(reinterpret_cast<const char *>(node)) - boundSize);
    }

    std::vector<const itd::Node *> made;
    bool forwardReferences = false;

private:
    static constexpr size_t boundSize = alignedSize(sizeof(Bound));

    void *allocate(size_t size)
    {
        size = alignedSize(size);
        if (size > blockSize / 4) {
            blocks.emplace_back(new std::max_align_t[size / sizeof(std::max_align_t)]);
            return blocks.back().get();
        }
        if (used + size > blockSize) {
            blocks.emplace_back(new std::max_align_t[blockSize / sizeof(std::max_align_t)]);
            used = 0;
            current = reinterpret_cast<char *>(blocks.back().get());
        }
        void *at = current + used;
        used += size;
        return at;
    }

    static constexpr size_t blockSize = 16 * 1024;
    std::vector<std::unique_ptr<std::max_align_t[]>> blocks;
    char *current = nullptr;
    size_t used = blockSize;
};

struct Parser : itd::AbstractManglingParser<Parser, NodeArena>
{
    using AbstractManglingParser::AbstractManglingParser;
};

// The most fixed text a node of the kind prints: the kinds that make up the
// bulk of a name are counted closely, the rest generously.
template <typename Type> constexpr quint64 fixedText()
{
    if constexpr (std::is_same_v<Type, itd::NameType> || std::is_same_v<Type, itd::NameWithTemplateArgs> ||
                  std::is_same_v<Type, itd::ParameterPack> || std::is_same_v<Type, itd::TemplateArgumentPack> ||
                  std::is_same_v<Type, itd::NodeArrayNode> || std::is_same_v<Type, itd::ForwardTemplateReference>)
        return 0;
    else if constexpr (std::is_same_v<Type, itd::NestedName> || std::is_same_v<Type, itd::QualifiedName> ||
                       std::is_same_v<Type, itd::GlobalQualifiedName>)
        return 2; // "::"
    else if constexpr (std::is_same_v<Type, itd::TemplateArgs>)
        return 3; // "<", ">" and the blank of "> >"
    else if constexpr (std::is_same_v<Type, itd::StdQualifiedName>)
        return 5; // "std::"
    else if constexpr (std::is_same_v<Type, itd::PointerType> || std::is_same_v<Type, itd::ReferenceType>)
        return 8; // " (*" ... ")", "&&"
    else if constexpr (std::is_same_v<Type, itd::SpecialSubstitution> ||
                       std::is_same_v<Type, itd::ExpandedSpecialSubstitution>)
        return outputPerSubstitution;
    else
        return outputPerNode;
}

// What one node prints: its own fixed text and names, and its children
// (the visitor is called once per child).
struct NodeText
{
    quint64 text = 0;
    bool expansion = false;
    quint64 packSize = 0;
};

template <typename Child> NodeText walkNode(const itd::Node *node, Child child)
{
    NodeText parts;
    const auto field = [&](const auto &value) {
        using Field = std::decay_t<decltype(value)>;
        if constexpr (std::is_convertible_v<Field, const itd::Node *>) {
            if (value)
                child(value);
        } else if constexpr (std::is_same_v<Field, itd::NodeArray>) {
            parts.text = add(parts.text, 2 * quint64(value.size())); // ", " between elements
            for (const itd::Node *element : value)
                if (element)
                    child(element);
        } else if constexpr (std::is_same_v<Field, itd::StringView>) {
            parts.text = add(parts.text, quint64(value.size()));
        }
        // Flags, qualifiers and numbers print within the fixed text.
    };
    node->visit([&](const auto *derived) {
        using Type = std::remove_cv_t<std::remove_pointer_t<decltype(derived)>>;
        if constexpr (std::is_same_v<Type, itd::ForwardTemplateReference>) {
            if (derived->Ref)
                child(derived->Ref);
        } else {
            derived->match([&](const auto &...fields) { (field(fields), ...); });
        }
        parts.text = add(parts.text, fixedText<Type>());
        if constexpr (std::is_same_v<Type, itd::ParameterPackExpansion>)
            parts.expansion = true;
        if constexpr (std::is_same_v<Type, itd::ParameterPack>)
            derived->match([&](itd::NodeArray data) { parts.packSize = quint64(data.size()); });
    });
    return parts;
}

// The printer walks a tree whose shared parts (substitutions) print once per
// use: a node's bound is its own text plus its children's bounds, a pack
// expansion repeating its child once per element of the largest pack.
quint64 boundInOrder(const NodeArena &arena, const itd::Node *root, quint64 cap)
{
    quint64 largestPack = 1;
    for (const itd::Node *node : arena.made) {
        quint64 children = 0;
        const NodeText parts = walkNode(node, [&](const itd::Node *child) {
            const Bound &b = NodeArena::boundOf(child);
            children = add(children, b.done ? b.value : add(cap, 1));
        });
        largestPack = std::max(largestPack, parts.packSize);
        quint64 value = add(parts.text, children);
        if (parts.expansion)
            value = multiply(value, largestPack);
        Bound &own = NodeArena::boundOf(node);
        own.value = std::min(value, add(cap, 1));
        own.done = true;
    }
    return NodeArena::boundOf(root).value;
}

// The same bound for a tree with forward references, whose targets are made
// after them: depth first from the root, without recursion (a name of a few
// kilobytes nests deep). A target still open is a cycle, where the printer
// stops and prints nothing more.
quint64 boundDepthFirst(const NodeArena &arena, const itd::Node *root, quint64 cap)
{
    quint64 largestPack = 1;
    for (const itd::Node *node : arena.made)
        largestPack = std::max(largestPack, walkNode(node, [](const itd::Node *) {}).packSize);
    struct Open
    {
        const itd::Node *node;
        std::vector<const itd::Node *> children;
        size_t next = 0;
        NodeText parts;
    };
    const auto open = [](const itd::Node *node) {
        Open o{node, {}, 0, {}};
        o.parts = walkNode(node, [&](const itd::Node *child) { o.children.push_back(child); });
        NodeArena::boundOf(node).done = false;
        NodeArena::boundOf(node).value = 0;
        return o;
    };
    std::unordered_map<const itd::Node *, bool> seen{{root, true}};
    std::vector<Open> stack{open(root)};
    while (!stack.empty()) {
        Open &top = stack.back();
        if (top.next < top.children.size()) {
            const itd::Node *child = top.children[top.next++];
            if (seen.emplace(child, true).second)
                stack.push_back(open(child));
            continue;
        }
        quint64 value = top.parts.text;
        for (const itd::Node *child : top.children) {
            const Bound &b = NodeArena::boundOf(child);
            if (b.done)
                value = add(value, b.value);
        }
        if (top.parts.expansion)
            value = multiply(value, largestPack);
        Bound &own = NodeArena::boundOf(top.node);
        own.value = std::min(value, add(cap, 1));
        own.done = true;
        stack.pop_back();
    }
    return NodeArena::boundOf(root).value;
}

} // namespace

std::optional<quint64> DemangleBound::outputBound(QByteArrayView mangled, quint64 cap)
{
    const std::optional<quint64> quick = quickBound(mangled);
    if (quick && *quick <= cap)
        return quick;
    Parser parser(mangled.data(), mangled.data() + mangled.size());
    if (const itd::Node *root = parser.parse())
        return parser.ASTAllocator.forwardReferences ? boundDepthFirst(parser.ASTAllocator, root, cap)
                                                     : boundInOrder(parser.ASTAllocator, root, cap);
    // A name the parser does not read (some GCC manglings of expressions):
    // only the bound without a parse can tell.
    return quick;
}
