#pragma once
// The engine's ordered set: the map family without values (same AVL tree, key order and iteration).
// Not thread-safe: a set shared between threads is guarded by its owner.

#include <cstdint>

#include "NUtilMap.h"

template <class K> class NUtilSet;

template <class K>
class NUtilSetNode {
public:
    K key;
    NUtilSetNode* left;
    NUtilSetNode* right;
    NUtilSetNode* parent;
    int32_t leftHeight;   // edges on the longest path down the left subtree; 0 when empty
    int32_t rightHeight;  // the same on the right

    NUtilSetNode() : key(), left(nullptr), right(nullptr), parent(nullptr), leftHeight(0), rightHeight(0) {}
    ~NUtilSetNode() { delete left; delete right; }  // frees both subtrees
    NUtilSetNode(NUtilSetNode const&) = delete;
    NUtilSetNode& operator=(NUtilSetNode const&) = delete;

    NUtilSetNode* find(K const& k) { return NUtilTree::Find(this, k); }  // the node of the key in this subtree, or null

    // Adds the key to this subtree (nothing when present); returns the new subtree root.
    NUtilSetNode* insert(K const& k) {
        if (k < key) {
            if (left != nullptr) left = left->insert(k);
            else left = makeChild(k);
        } else if (key < k) {
            if (right != nullptr) right = right->insert(k);
            else right = makeChild(k);
        }
        return balance();
    }

    NUtilSetNode* balance() { return NUtilTree::Balance(this); }          // returns the node now at this position
    NUtilSetNode* rotateleft() { return NUtilTree::RotateLeft(this); }    // returns the new subtree root
    NUtilSetNode* rotateright() { return NUtilTree::RotateRight(this); }  // returns the new subtree root
    int32_t HACK_calcheights() { return NUtilTree::CalcHeights(this); }  // recomputes the whole subtree; returns its height
    NUtilSetNode* next() { return NUtilTree::Next(this); }                // in-order successor, or -2 after the last

private:
    NUtilSetNode* makeChild(K const& k) {
        NUtilSetNode* const n = new NUtilSetNode();
        n->key = k;
        n->parent = this;
        return n;
    }
};

template <class K>
class NUtilSetIter {
public:
    typedef NUtilSetNode<K> Node;

    Node* node;                // a real node, null, -1 (before the first key) or -2 (past the last)
    NUtilSet<K> const* set;

    NUtilSetIter() : node(nullptr), set(nullptr) {}
    explicit NUtilSetIter(NUtilSet<K> const& s) : node(s.root != nullptr ? NUtilTree::Leftmost(s.root) : nullptr), set(&s) {}  // on the first key; null when empty

    bool valid() const { return NUtilTree::IsNode(node); }  // true on a real node
    void next() { NUtilTree::StepNext(node, set != nullptr ? set->root : nullptr); }
    void prev() { NUtilTree::StepPrev(node, set != nullptr ? set->root : nullptr); }
};

template <class K>
class NUtilSet {
public:
    typedef NUtilSetNode<K> Node;
    typedef NUtilSetIter<K> Iter;

    uint32_t count;  // keys
    Node* root;      // null when empty

    NUtilSet() : count(0), root(nullptr) {}
    NUtilSet(NUtilSet const& other) : count(0), root(nullptr) { CopyDataFrom(other); }
    NUtilSet& operator=(NUtilSet const& other) { if (this != &other) { clear(); CopyDataFrom(other); } return *this; }
    ~NUtilSet() { clear(); }

    // Adds the key (nothing changes when present); returns the new root.
    Node* insert(K const& key) {
        if (root == nullptr) {
            root = new Node();
            root->key = key;
            ++count;
            return root;
        }
        if (root->find(key) == nullptr) ++count;
        root = root->insert(key);
        return root;
    }

    Node* find(K const& key) const { return root != nullptr ? root->find(key) : nullptr; }  // the node of the key, or null
    bool contains(K const& key) const { return find(key) != nullptr; }

    // Removes the key, replacing its node as the map does; nothing when missing.
    void remove(K const& key) { NUtilTree::Erase(root, count, find(key)); }

    void clear() { NUtilTree::Clear(root, count); }

    // Adds every key of the other set.
    void CopyDataFrom(NUtilSet const& other) {
        if (this == &other) return;
        for (Iter it(other); it.valid(); it.next()) insert(it.node->key);
    }
};
