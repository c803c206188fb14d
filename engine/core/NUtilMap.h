#pragma once
// The engine's ordered map: an AVL tree of NUtilMapNode ordered by the key type's less-than (two keys are
// equal when neither is less). Template arguments name the value type first and the key type second.
// Nodes are relinked, never copied, so a pointer to a node (and an iterator on it) stays valid until that
// node's own entry is removed. Not thread-safe: a map shared between threads is guarded by its owner.
//
// Heights are kept up to date along the path that changes (each balance recomputes its node from its
// children, each rotation recomputes the two nodes it moves), which gives the same rotations, and so the
// same tree shapes, as recomputing the heights of the whole tree before every balance, in O(log n).

#include <cstdint>
#include <utility>

#include "NUtilVector.h"

template <class V, class K> class NUtilMapNode;

// Tree algorithms shared by the map and set families. Node types provide key, left, right, parent,
// leftHeight and rightHeight.
namespace NUtilTree {

// Frees a node and its subtrees (nothing when null). A map node placed in its owner's arena is only
// destroyed: its memory goes with the arena.
template <class Node> void DeleteNode(Node* n) { delete n; }
template <class V, class K> void DeleteNode(NUtilMapNode<V, K>* n);

// Iterator positions that are not nodes: before the first entry and past the last.
template <class Node> inline Node* BeforeFirst() { return reinterpret_cast<Node*>(static_cast<intptr_t>(-1)); }
template <class Node> inline Node* AfterLast() { return reinterpret_cast<Node*>(static_cast<intptr_t>(-2)); }
template <class Node> inline bool IsNode(Node const* n) { return n != nullptr && n != BeforeFirst<Node>() && n != AfterLast<Node>(); }

template <class Node> inline int32_t Height(Node const* n) { return n->leftHeight > n->rightHeight ? n->leftHeight : n->rightHeight; }

// Edges on the longest path down from n's children (0 for a missing child); children must be current.
template <class Node> inline void UpdateHeights(Node* n) {
    n->leftHeight = n->left != nullptr ? Height(n->left) + 1 : 0;
    n->rightHeight = n->right != nullptr ? Height(n->right) + 1 : 0;
}

// Recomputes the heights of every node of the subtree; returns the subtree's height.
template <class Node> int32_t CalcHeights(Node* n) {
    n->leftHeight = n->left != nullptr ? CalcHeights(n->left) + 1 : 0;
    n->rightHeight = n->right != nullptr ? CalcHeights(n->right) + 1 : 0;
    return Height(n);
}

template <class Node, class K> Node* Find(Node* n, K const& key) {
    while (n != nullptr) {
        if (key < n->key) n = n->left;
        else if (n->key < key) n = n->right;
        else return n;
    }
    return nullptr;
}

template <class Node> Node* Leftmost(Node* n) {
    while (n->left != nullptr) n = n->left;
    return n;
}

template <class Node> Node* Rightmost(Node* n) {
    while (n->right != nullptr) n = n->right;
    return n;
}

// The right child takes n's place; returns it, or n when there is no right child.
template <class Node> Node* RotateLeft(Node* n) {
    Node* const c = n->right;
    if (c == nullptr) return n;
    Node* const oldParent = n->parent;
    c->parent = oldParent;
    n->parent = c;
    n->right = c->left;
    if (n->right != nullptr) n->right->parent = n;
    c->left = n;
    if (oldParent != nullptr) {
        if (oldParent->left == n) oldParent->left = c;
        else if (oldParent->right == n) oldParent->right = c;
    }
    UpdateHeights(n);  // n is now below c
    UpdateHeights(c);
    return c;
}

// The left child takes n's place; returns it, or n when there is no left child.
template <class Node> Node* RotateRight(Node* n) {
    Node* const c = n->left;
    if (c == nullptr) return n;
    Node* const oldParent = n->parent;
    c->parent = oldParent;
    n->parent = c;
    n->left = c->right;
    if (n->left != nullptr) n->left->parent = n;
    c->right = n;
    if (oldParent != nullptr) {
        if (oldParent->left == n) oldParent->left = c;
        else if (oldParent->right == n) oldParent->right = c;
    }
    UpdateHeights(n);
    UpdateHeights(c);
    return c;
}

// AVL rule at n (whose subtrees must already be balanced and hold current heights); returns the node now
// at n's position.
template <class Node> Node* Balance(Node* n) {
    UpdateHeights(n);
    int32_t const d = n->rightHeight - n->leftHeight;
    if (d == 2) {
        Node* const r = n->right;
        if (r->leftHeight == r->rightHeight + 1) {
            n->right = RotateRight(r);
            return RotateLeft(n);
        }
        if (r->leftHeight == r->rightHeight || r->rightHeight == r->leftHeight + 1) return RotateLeft(n);
    } else if (d == -2) {
        Node* const l = n->left;
        if (l->rightHeight == l->leftHeight + 1) {
            n->left = RotateLeft(l);
            return RotateRight(n);
        }
        if (l->leftHeight == l->rightHeight || l->leftHeight == l->rightHeight + 1) return RotateRight(n);
    }
    return n;
}

// In-order successor of a real node, or AfterLast.
template <class Node> Node* Next(Node* n) {
    if (n->right != nullptr) return Leftmost(n->right);
    for (Node* a = n->parent; a != nullptr; a = a->parent) {
        if (n->key < a->key) return a;
    }
    return AfterLast<Node>();
}

// In-order predecessor of a real node, or BeforeFirst.
template <class Node> Node* Prev(Node* n) {
    if (n->left != nullptr) return Rightmost(n->left);
    for (Node* a = n->parent; a != nullptr; a = a->parent) {
        if (a->key < n->key) return a;
    }
    return BeforeFirst<Node>();
}

template <class Node> void StepNext(Node*& position, Node* root) {
    if (position == BeforeFirst<Node>()) {
        if (root != nullptr) position = Leftmost(root);
    } else if (IsNode(position)) {
        position = Next(position);
    }
}

template <class Node> void StepPrev(Node*& position, Node* root) {
    if (position == AfterLast<Node>()) {
        if (root != nullptr) position = Rightmost(root);
    } else if (IsNode(position)) {
        position = Prev(position);
    }
}

// Unlinks and deletes node n, replacing it with its in-order predecessor when it has a left subtree, else
// with its successor; rebalances up to the root. count must already be lowered.
template <class Node> void RemoveNode(Node*& root, uint32_t count, Node* n) {
    Node* replacement = nullptr;
    if (n->left != nullptr) replacement = Rightmost(n->left);
    else if (n->right != nullptr) replacement = Leftmost(n->right);
    int32_t const removedHeight = Height(n);

    Node* start = nullptr;
    if (replacement == nullptr) {
        Node* const p = n->parent;
        if (p != nullptr) {
            if (p->left == n) p->left = nullptr;
            else p->right = nullptr;
        }
        start = p;
    } else {
        Node* const oldParent = replacement->parent;
        // A predecessor can only have a left child, a successor only a right one.
        Node* const child = replacement->left != nullptr ? replacement->left : replacement->right;
        if (oldParent != n) {
            if (oldParent->left == replacement) oldParent->left = child;
            else oldParent->right = child;
            if (child != nullptr) child->parent = oldParent;
            start = oldParent;
        } else {
            start = replacement;
        }
        Node* const p = n->parent;
        if (p != nullptr) {
            if (p->left == n) p->left = replacement;
            else p->right = replacement;
        }
        replacement->parent = p;
        if (n->left != replacement) {
            replacement->left = n->left;
            if (replacement->left != nullptr) replacement->left->parent = replacement;
        }
        if (n->right != replacement) {
            replacement->right = n->right;
            if (replacement->right != nullptr) replacement->right->parent = replacement;
        }
    }

    n->left = nullptr;  // the node's destructor would free its subtrees
    n->right = nullptr;
    n->parent = nullptr;
    DeleteNode(n);

    // Balance every node from the start upwards. Once a node keeps its height without a rotation, nothing
    // above it can change (the tree above was balanced and its heights current), so the walk may end
    // there; but not below the replacement, whose heights still describe its old place.
    bool replacementDone = replacement == nullptr;
    for (Node* m = start; m != nullptr;) {
        int32_t const before = m == replacement ? removedHeight : Height(m);
        Node* const top = Balance(m);
        if (top->parent == nullptr) root = top;
        if (m == replacement) replacementDone = true;
        if (replacementDone && top == m && Height(m) == before) break;
        m = top->parent;
    }
    if (count == 0) root = nullptr;
}

// Unlinks and deletes node n (nothing when null) and lowers the count.
template <class Node> void Erase(Node*& root, uint32_t& count, Node* n) {
    if (n == nullptr) return;
    --count;
    RemoveNode(root, count, n);
}

// Deletes the whole tree.
template <class Node> void Clear(Node*& root, uint32_t& count) {
    DeleteNode(root);
    root = nullptr;
    count = 0;
}

// Stores the value under the key (overwriting an equal key's value) and rebalances up the path; added
// says whether the key was new. Gives the same tree as the recursive insertion, which balances every node
// of the path bottom-up: above the first node that keeps its height without a rotation nothing changes.
template <class Node, class V, class K> Node* Insert(Node*& root, V const& value, K const& key, bool& added) {
    added = false;
    if (root == nullptr) {
        root = new Node();
        root->value = value;
        root->key = key;
        added = true;
        return root;
    }
    Node* parent = root;
    for (;;) {
        if (key < parent->key) {
            if (parent->left == nullptr) break;
            parent = parent->left;
        } else if (parent->key < key) {
            if (parent->right == nullptr) break;
            parent = parent->right;
        } else {
            parent->value = value;
            return parent;
        }
    }
    Node* const n = new Node();
    n->value = value;
    n->key = key;
    n->parent = parent;
    if (key < parent->key) parent->left = n;
    else parent->right = n;
    added = true;
    for (Node* m = parent; m != nullptr;) {
        int32_t const before = Height(m);
        Node* const top = Balance(m);
        if (top->parent == nullptr) root = top;
        if (top == m && Height(m) == before) break;
        m = top->parent;
    }
    return n;
}

}  // namespace NUtilTree

template <class V, class K> class NUtilMap;

template <class V, class K>
class NUtilMapNode {
public:
    V value;
    K key;
    NUtilMapNode* left;
    NUtilMapNode* right;
    NUtilMapNode* parent;
    int32_t leftHeight;   // edges on the longest path down the left subtree; 0 when empty
    int32_t rightHeight;  // the same on the right
    bool inArena;         // placed in memory of its owner's arena by a loader: destroyed, never deleted

    NUtilMapNode() : value(), key(), left(nullptr), right(nullptr), parent(nullptr), leftHeight(0), rightHeight(0), inArena(false) {}
    ~NUtilMapNode() { NUtilTree::DeleteNode(left); NUtilTree::DeleteNode(right); }  // frees both subtrees
    NUtilMapNode(NUtilMapNode const&) = delete;
    NUtilMapNode& operator=(NUtilMapNode const&) = delete;

    NUtilMapNode* find(K const& k) { return NUtilTree::Find(this, k); }  // the node of the key in this subtree, or null
    bool contains(K const& k) { return find(k) != nullptr; }

    // Stores the value under the key in this subtree (overwriting an equal key); returns the new subtree root.
    NUtilMapNode* insert(V const& v, K const& k) {
        if (k < key) {
            if (left != nullptr) left = left->insert(v, k);
            else left = makeChild(v, k);
        } else if (key < k) {
            if (right != nullptr) right = right->insert(v, k);
            else right = makeChild(v, k);
        } else {
            value = v;
        }
        return balance();
    }

    NUtilMapNode* balance() { return NUtilTree::Balance(this); }          // returns the node now at this position
    NUtilMapNode* rotateleft() { return NUtilTree::RotateLeft(this); }    // returns the new subtree root
    NUtilMapNode* rotateright() { return NUtilTree::RotateRight(this); }  // returns the new subtree root
    int32_t HACK_calcheights() { return NUtilTree::CalcHeights(this); }  // recomputes the whole subtree; returns its height
    NUtilMapNode* next() { return NUtilTree::Next(this); }                // in-order successor, or -2 after the last

private:
    NUtilMapNode* makeChild(V const& v, K const& k) {
        NUtilMapNode* const n = new NUtilMapNode();
        n->value = v;
        n->key = k;
        n->parent = this;
        return n;
    }
};

template <class V, class K> void NUtilTree::DeleteNode(NUtilMapNode<V, K>* n) {
    if (n == nullptr) return;
    if (n->inArena) n->~NUtilMapNode();
    else delete n;
}

template <class V, class K>
class NUtilMapIter {
public:
    typedef NUtilMapNode<V, K> Node;

    Node* node;                   // a real node, null, -1 (before the first entry) or -2 (past the last)
    NUtilMap<V, K> const* map;

    NUtilMapIter() : node(nullptr), map(nullptr) {}
    explicit NUtilMapIter(NUtilMap<V, K> const& m) : node(m.root != nullptr ? NUtilTree::Leftmost(m.root) : nullptr), map(&m) {}  // on the first entry; null when empty

    bool valid() const { return NUtilTree::IsNode(node); }  // true on a real node
    void next() { NUtilTree::StepNext(node, map != nullptr ? map->root : nullptr); }
    void prev() { NUtilTree::StepPrev(node, map != nullptr ? map->root : nullptr); }
};

template <class V, class K>
class NUtilMap {
public:
    typedef NUtilMapNode<V, K> Node;
    typedef NUtilMapIter<V, K> Iter;

    uint32_t count;  // entries
    Node* root;      // null when empty

    NUtilMap() : count(0), root(nullptr) {}
    NUtilMap(NUtilMap const& other) : count(0), root(nullptr) { CopyDataFrom(other); }
    NUtilMap& operator=(NUtilMap const& other) { if (this != &other) { clear(); CopyDataFrom(other); } return *this; }
    ~NUtilMap() { clear(); }

    // Stores the value under the key, overwriting an existing entry; returns the new root.
    Node* insert(V const& value, K const& key) {
        bool added = false;
        NUtilTree::Insert(root, value, key, added);
        if (added) ++count;
        return root;
    }

    // The value under the key, inserting a default value first when the key is missing.
    V& operator[](K const& key) {
        Node* n = findDeleteNode(key);
        if (n == nullptr) {
            bool added = false;
            n = NUtilTree::Insert(root, V(), key, added);
            if (added) ++count;
        }
        return n->value;
    }

    // The value under the key, or a shared default value when missing (nothing is inserted).
    V const& operator[](K const& key) const {
        static V const DummyConst{};
        Node* const n = findDeleteNode(key);
        return n != nullptr ? n->value : DummyConst;
    }

    Node* findDeleteNode(K const& key) const { return root != nullptr ? root->find(key) : nullptr; }  // the node of the key, or null
    Node* find(K const& key) const { return findDeleteNode(key); }                                      // the node of the key, or null
    bool contains(K const& key) const { return findDeleteNode(key) != nullptr; }

    // Removes the entry of the key; nothing when it is missing.
    void remove(K const& key) { NUtilTree::Erase(root, count, findDeleteNode(key)); }

    // On a real node: steps the iterator back, then removes the entry it stood on, so a following next()
    // continues with the entry after the removed one.
    void removeAndStepBack(Iter& it) {
        if (!it.valid()) return;
        Node* const n = it.node;
        it.prev();
        NUtilTree::Erase(root, count, n);
    }

    void clear() { NUtilTree::Clear(root, count); }

    // Inserts every entry of the other map in its key order (existing keys are overwritten).
    void CopyDataFrom(NUtilMap const& other) {
        if (this == &other) return;
        for (Iter it(other); it.valid(); it.next()) insert(it.node->value, it.node->key);
    }
};

// A map carried by a vector's reallocation hands its tree over instead of rebuilding it.
template <class V, class K>
struct NUtilRelocate<NUtilMap<V, K> > {
    static void Move(NUtilMap<V, K>& to, NUtilMap<V, K>& from) {
        std::swap(to.count, from.count);
        std::swap(to.root, from.root);
    }
};
