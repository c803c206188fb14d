#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "NHashedString.h"
#include "NUtilMap.h"

namespace {

typedef NUtilMap<int, int> IntMap;
typedef IntMap::Node IntNode;

// A deliberately naive AVL tree that recomputes the heights of the whole tree before every balance and
// leaves them stale after rotations. The map keeps heights current along the changed path only; both must
// build the same shapes.
struct RefNode {
    int key = 0;
    RefNode* left = nullptr;
    RefNode* right = nullptr;
    RefNode* parent = nullptr;
    int lh = 0;
    int rh = 0;
    ~RefNode() { delete left; delete right; }
};

int RefCalc(RefNode* n) {
    n->lh = n->left ? RefCalc(n->left) + 1 : 0;
    n->rh = n->right ? RefCalc(n->right) + 1 : 0;
    return n->lh > n->rh ? n->lh : n->rh;
}

RefNode* RefRotateLeft(RefNode* n) {
    RefNode* c = n->right;
    if (!c) return n;
    RefNode* p = n->parent;
    c->parent = p;
    n->parent = c;
    n->right = c->left;
    if (n->right) n->right->parent = n;
    c->left = n;
    if (p) {
        if (p->left == n) p->left = c;
        else if (p->right == n) p->right = c;
    }
    return c;
}

RefNode* RefRotateRight(RefNode* n) {
    RefNode* c = n->left;
    if (!c) return n;
    RefNode* p = n->parent;
    c->parent = p;
    n->parent = c;
    n->left = c->right;
    if (n->left) n->left->parent = n;
    c->right = n;
    if (p) {
        if (p->left == n) p->left = c;
        else if (p->right == n) p->right = c;
    }
    return c;
}

RefNode* RefBalance(RefNode* n) {
    RefNode* top = n;
    while (top->parent) top = top->parent;
    RefCalc(top);
    int d = n->rh - n->lh;
    if (d == 2) {
        RefNode* r = n->right;
        if (r->lh == r->rh + 1) {
            n->right = RefRotateRight(r);
            return RefRotateLeft(n);
        }
        if (r->lh == r->rh || r->rh == r->lh + 1) return RefRotateLeft(n);
    } else if (d == -2) {
        RefNode* l = n->left;
        if (l->rh == l->lh + 1) {
            n->left = RefRotateLeft(l);
            return RefRotateRight(n);
        }
        if (l->lh == l->rh || l->lh == l->rh + 1) return RefRotateRight(n);
    }
    return n;
}

RefNode* RefInsert(RefNode* n, int key) {
    if (key < n->key) {
        if (n->left) n->left = RefInsert(n->left, key);
        else {
            n->left = new RefNode;
            n->left->key = key;
            n->left->parent = n;
        }
    } else if (n->key < key) {
        if (n->right) n->right = RefInsert(n->right, key);
        else {
            n->right = new RefNode;
            n->right->key = key;
            n->right->parent = n;
        }
    }
    return RefBalance(n);
}

struct RefTree {
    RefNode* root = nullptr;
    int count = 0;
    ~RefTree() { delete root; }

    RefNode* Find(int key) {
        RefNode* n = root;
        while (n && n->key != key) n = key < n->key ? n->left : n->right;
        return n;
    }

    void Insert(int key) {
        if (!root) {
            root = new RefNode;
            root->key = key;
            count = 1;
            return;
        }
        if (!Find(key)) ++count;
        root = RefInsert(root, key);
    }

    void Remove(int key) {
        RefNode* n = Find(key);
        if (!n) return;
        --count;
        RefNode* r = nullptr;
        if (n->left) {
            r = n->left;
            while (r->right) r = r->right;
        } else if (n->right) {
            r = n->right;
            while (r->left) r = r->left;
        }
        RefNode* start;
        if (!r) {
            if (n->parent) (n->parent->left == n ? n->parent->left : n->parent->right) = nullptr;
            start = n->parent;
        } else {
            RefNode* rp = r->parent;
            RefNode* rc = r->left ? r->left : r->right;
            if (rp != n) {
                (rp->left == r ? rp->left : rp->right) = rc;
                if (rc) rc->parent = rp;
                start = rp;
            } else {
                start = r;
            }
            if (n->parent) (n->parent->left == n ? n->parent->left : n->parent->right) = r;
            r->parent = n->parent;
            if (n->left != r) {
                r->left = n->left;
                if (r->left) r->left->parent = r;
            }
            if (n->right != r) {
                r->right = n->right;
                if (r->right) r->right->parent = r;
            }
        }
        n->left = n->right = nullptr;
        delete n;
        for (RefNode* m = start; m;) {
            RefNode* b = RefBalance(m);
            root = b;
            m = b->parent;
        }
        if (count == 0) root = nullptr;
    }
};

// Pre-order list of "key(parent)" with "-" for an empty subtree: two trees print alike exactly when
// their shapes, keys and parent links agree.
template <class Node>
void Describe(Node const* n, int parentKey, std::string& out) {
    if (!n) {
        out += "- ";
        return;
    }
    int const actualParent = n->parent ? n->parent->key : -1;
    out += std::to_string(n->key) + "(" + std::to_string(actualParent) + (actualParent == parentKey ? "" : "!") + ") ";
    Describe(n->left, n->key, out);
    Describe(n->right, n->key, out);
}

template <class Node>
std::string Shape(Node const* root) {
    std::string out;
    Describe(root, -1, out);
    return out;
}

// Checks the stored heights against a fresh count and the AVL bound; returns the subtree height.
int CheckHeights(IntNode const* n, bool& ok) {
    if (!n) return -1;
    int const lh = CheckHeights(n->left, ok) + 1;
    int const rh = CheckHeights(n->right, ok) + 1;
    if (n->leftHeight != lh || n->rightHeight != rh || lh - rh > 1 || rh - lh > 1) ok = false;
    return lh > rh ? lh : rh;
}

std::vector<int> Keys(IntMap const& m) {
    std::vector<int> keys;
    for (IntMap::Iter it(m); it.valid(); it.next()) keys.push_back(it.node->key);
    return keys;
}

IntNode* BeforeFirst() { return reinterpret_cast<IntNode*>(static_cast<intptr_t>(-1)); }
IntNode* AfterLast() { return reinterpret_cast<IntNode*>(static_cast<intptr_t>(-2)); }

}  // namespace

TEST(NUtilMap, ThreeAscendingKeysBalanceAroundTheMiddle) {
    IntMap m;
    for (int k : {1, 2, 3}) m.insert(k * 10, k);
    ASSERT_NE(m.root, nullptr);
    EXPECT_EQ(Shape(m.root), "2(-1) 1(2) - - 3(2) - - ");
    EXPECT_EQ(Keys(m), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(m.count, 3u);

    m.remove(2);  // the predecessor takes the root's place
    EXPECT_EQ(Shape(m.root), "1(-1) - 3(1) - - ");
    EXPECT_EQ(m.count, 2u);
    EXPECT_EQ(m[3], 30);
}

TEST(NUtilMap, SmallShapesMatchTheRulesOfInsertionAndRemoval) {
    struct Case {
        char const* name;
        std::vector<int> inserts;
        std::vector<int> removes;
        char const* shape;
    };
    std::vector<Case> const cases = {
        {"descending", {3, 2, 1}, {}, "2(-1) 1(2) - - 3(2) - - "},
        {"right-left", {1, 3, 2}, {}, "2(-1) 1(2) - - 3(2) - - "},
        {"left-right", {3, 1, 2}, {}, "2(-1) 1(2) - - 3(2) - - "},
        {"leaf removal rebalances", {2, 1, 3, 4}, {1}, "3(-1) 2(3) - - 4(3) - - "},
        {"successor when no left subtree", {2, 1, 3, 4}, {3}, "2(-1) 1(2) - - 4(2) - - "},
        {"predecessor deeper down", {4, 2, 6, 1, 3, 5, 7}, {4}, "3(-1) 2(3) 1(2) - - - 6(3) 5(6) - - 7(6) - - "},
        {"remove missing key", {1, 2}, {9}, "1(-1) - 2(1) - - "},
        {"remove everything", {1, 2, 3}, {1, 2, 3}, "- "},
    };
    for (Case const& c : cases) {
        IntMap m;
        for (int k : c.inserts) m.insert(k, k);
        for (int k : c.removes) m.remove(k);
        EXPECT_EQ(Shape(m.root), c.shape) << c.name;
        bool ok = true;
        CheckHeights(m.root, ok);
        EXPECT_TRUE(ok) << c.name;
    }
}

// Same random insert and remove sequences into the map and into the naive reference: the shapes must agree
// after every single operation, and the map's stored heights must always be the true heights.
TEST(NUtilMap, LocalHeightUpkeepBuildsTheSameShapesAsGlobalRecomputation) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        std::mt19937 rng(seed);
        int const keyRange = seed % 3 == 0 ? 40 : 400;
        IntMap m;
        RefTree ref;
        for (int step = 0; step < 1500; ++step) {
            int const key = static_cast<int>(rng() % keyRange);
            bool const removing = rng() % 100 < (step < 600 ? 25u : 55u);
            if (removing) {
                m.remove(key);
                ref.Remove(key);
            } else {
                m.insert(key * 3, key);
                ref.Insert(key);
            }
            ASSERT_EQ(Shape(m.root), Shape(ref.root)) << "seed " << seed << " step " << step;
            ASSERT_EQ(m.count, static_cast<uint32_t>(ref.count));
            bool ok = true;
            CheckHeights(m.root, ok);
            ASSERT_TRUE(ok) << "seed " << seed << " step " << step;
        }
        // Recomputing the whole tree finds nothing to correct.
        if (m.root) {
            std::string const before = Shape(m.root);
            int32_t const lh = m.root->leftHeight, rh = m.root->rightHeight;
            m.root->HACK_calcheights();
            EXPECT_EQ(m.root->leftHeight, lh);
            EXPECT_EQ(m.root->rightHeight, rh);
            EXPECT_EQ(Shape(m.root), before);
        }
    }
}

TEST(NUtilMap, InsertOverwritesAndCountsOnlyNewKeys) {
    IntMap m;
    m.insert(1, 5);
    m.insert(2, 5);
    EXPECT_EQ(m.count, 1u);
    EXPECT_EQ(m[5], 2);
    m[7] = 70;  // operator[] inserts a default value first
    EXPECT_EQ(m.count, 2u);
    EXPECT_EQ(m[7], 70);
    EXPECT_TRUE(m.contains(7));
    EXPECT_EQ(m.findDeleteNode(8), nullptr);
}

TEST(NUtilMap, ConstLookupOfMissingKeyReturnsSharedDefaultWithoutInserting) {
    IntMap m;
    m.insert(10, 1);
    IntMap const& cm = m;
    int const& a = cm[2];
    int const& b = cm[3];
    EXPECT_EQ(a, 0);
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(m.count, 1u);
    EXPECT_EQ(cm[1], 10);
}

TEST(NUtilMap, HashedNameKeysWithTopBitSetSortFirst) {
    NUtilMap<int, NHashedString> m;
    NHashedString const low = NHashedString::FromValue(5);
    NHashedString const high = NHashedString::FromValue(0x7FFFFC00u | 7);
    NHashedString const negative = NHashedString::FromValue(0x80000000u | 3);
    m.insert(1, low);
    m.insert(2, high);
    m.insert(3, negative);
    std::vector<int> order;
    for (NUtilMap<int, NHashedString>::Iter it(m); it.valid(); it.next()) order.push_back(it.node->value);
    EXPECT_EQ(order, (std::vector<int>{3, 1, 2}));
}

TEST(NUtilMap, IteratorSentinelsAtBothEnds) {
    IntMap m;
    for (int k : {5, 3, 8}) m.insert(k, k);
    IntMap::Iter it(m);
    ASSERT_EQ(it.node->key, 3);
    it.prev();
    EXPECT_EQ(it.node, BeforeFirst());
    it.prev();
    EXPECT_EQ(it.node, BeforeFirst());
    it.next();
    EXPECT_EQ(it.node->key, 3);
    it.next();
    it.next();
    EXPECT_EQ(it.node->key, 8);
    it.next();
    EXPECT_EQ(it.node, AfterLast());
    it.next();
    EXPECT_EQ(it.node, AfterLast());
    it.prev();
    EXPECT_EQ(it.node->key, 8);
    it.prev();
    EXPECT_EQ(it.node->key, 5);
    EXPECT_EQ(m.root->find(8)->next(), AfterLast());

    IntMap empty;
    IntMap::Iter e(empty);
    EXPECT_EQ(e.node, nullptr);
    e.next();
    EXPECT_EQ(e.node, nullptr);
    e.node = BeforeFirst();
    e.next();
    EXPECT_EQ(e.node, BeforeFirst());
    e.node = AfterLast();
    e.prev();
    EXPECT_EQ(e.node, AfterLast());
}

TEST(NUtilMap, RemoveAndStepBackVisitsEveryEntryOnce) {
    for (int n : {1, 2, 7, 100}) {
        IntMap m;
        std::mt19937 rng(static_cast<unsigned>(n));
        std::map<int, int> expected;
        while (static_cast<int>(expected.size()) < n) {
            int const k = static_cast<int>(rng() % 1000);
            expected[k] = k;
            m.insert(k, k);
        }
        std::vector<int> visited;
        for (IntMap::Iter it(m); it.valid(); it.next()) {
            visited.push_back(it.node->key);
            m.removeAndStepBack(it);
        }
        std::vector<int> keys;
        for (auto const& kv : expected) keys.push_back(kv.first);
        EXPECT_EQ(visited, keys) << n;
        EXPECT_EQ(m.count, 0u);
        EXPECT_EQ(m.root, nullptr);
    }
}

TEST(NUtilMap, RemovingKeepsOtherNodesInPlace) {
    IntMap m;
    for (int k = 0; k < 64; ++k) m.insert(k, k);
    IntNode* const kept = m.find(40);
    for (int k = 0; k < 64; ++k) {
        if (k != 40) m.remove(k);
        ASSERT_EQ(m.find(40), kept);
    }
    EXPECT_EQ(m.root, kept);
    EXPECT_EQ(m.count, 1u);
}

TEST(NUtilMap, CopiesAreDeepAndInKeyOrder) {
    NUtilMap<std::string, int> a;
    for (int k : {4, 1, 9}) a.insert(std::string(40, static_cast<char>('a' + k)), k);
    NUtilMap<std::string, int> b;
    b.insert("old", 1);
    b.insert("x", 2);
    b.CopyDataFrom(a);
    EXPECT_EQ(b.count, 4u);
    EXPECT_EQ(b[1], std::string(40, 'b'));
    EXPECT_EQ(b[2], "x");

    NUtilMap<std::string, int> c(a);
    a.clear();
    EXPECT_EQ(a.root, nullptr);
    EXPECT_EQ(c.count, 3u);
    EXPECT_EQ(c[9], std::string(40, 'j'));
    c = b;
    EXPECT_EQ(c.count, 4u);
}

// Runs in key order (the shapes the early end of rebalancing meets most often: every insertion or
// removal at one edge of the tree) build the same shapes as the reference, and iterate in key order.
TEST(NUtilMap, OrderedRunsBuildTheReferenceShapes) {
    IntMap m;
    RefTree ref;
    for (int k = 0; k < 300; ++k) {
        m.insert(k, k);
        ref.Insert(k);
        ASSERT_EQ(Shape(m.root), Shape(ref.root)) << "ascending insert " << k;
    }
    for (int k = 1000; k > 700; --k) {
        m.insert(k, k);
        ref.Insert(k);
        ASSERT_EQ(Shape(m.root), Shape(ref.root)) << "descending insert " << k;
    }
    std::vector<int> keys;
    for (IntMap::Iter it(m); it.valid(); it.next()) keys.push_back(it.node->key);
    ASSERT_EQ(keys.size(), 600u);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    for (int k = 0; k < 300; k += 1) {
        m.remove(k);
        ref.Remove(k);
        ASSERT_EQ(Shape(m.root), Shape(ref.root)) << "ascending remove " << k;
    }
    for (int k = 1000; k > 850; --k) {
        m.remove(k);
        ref.Remove(k);
        ASSERT_EQ(Shape(m.root), Shape(ref.root)) << "descending remove " << k;
    }
    bool ok = true;
    CheckHeights(m.root, ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(m.count, 150u);
}
