/*
 * Checks the ordered tree set through its public nodes: what an in-order walk yields, how repeated
 * keys are treated, whether copies own their nodes, and whether the tree takes the same shape as
 * the map's. Shape turns a tree into text, so trees of two different node types can be compared as
 * strings.
 */
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "NUtilMap.h"
#include "NUtilSet.h"

namespace {

std::vector<int> Keys(NUtilSet<int> const& s) {
    std::vector<int> keys;
    for (NUtilSet<int>::Iter it(s); it.valid(); it.next()) keys.push_back(it.node->key);
    return keys;
}

// Pre-order walk that writes a dash for each missing child, which keeps different trees from
// giving the same text: root 2 with left child 1 gives "2(root) 1(2) - - - ". The parent's key is
// written too, so a wrong parent link shows even where the child links agree.
template <class Node>
void Describe(Node const* n, std::string& out) {
    if (!n) {
        out += "- ";
        return;
    }
    out += std::to_string(n->key) + "(" + (n->parent ? std::to_string(n->parent->key) : std::string("root")) + ") ";
    Describe(n->left, out);
    Describe(n->right, out);
}

template <class Node>
std::string Shape(Node const* root) {
    std::string out;
    Describe(root, out);
    return out;
}

}  // namespace

TEST(NUtilSet, KeepsEachKeyOnceInAscendingOrder) {
    NUtilSet<int> s;
    for (int k : {5, 1, 9, 1, 5, 3}) s.insert(k);
    EXPECT_EQ(s.count, 4u);
    EXPECT_EQ(Keys(s), (std::vector<int>{1, 3, 5, 9}));
    EXPECT_TRUE(s.contains(3));
    EXPECT_FALSE(s.contains(4));

    // Stepping back off the first key and then forward must land on the first key again.
    NUtilSet<int>::Iter it(s);
    it.prev();
    it.next();
    EXPECT_EQ(it.node->key, 1);

    NUtilSet<int> empty;
    EXPECT_EQ(NUtilSet<int>::Iter(empty).node, nullptr);
}

// The set runs the map's tree rules, so the same key sequence gives the same shape in both.
TEST(NUtilSet, BuildsTheSameShapesAsTheMap) {
    std::mt19937 rng(7);
    NUtilSet<int> s;
    NUtilMap<int, int> m;
    std::set<int> reference;
    for (int step = 0; step < 2000; ++step) {
        // With only 300 possible keys over 2000 steps, many inserts meet a key that is already
        // present.
        int const k = static_cast<int>(rng() % 300);
        if (rng() % 3 == 0) {
            s.remove(k);
            m.remove(k);
            reference.erase(k);
        } else {
            s.insert(k);
            // The map takes the value first and the key second.
            m.insert(0, k);
            reference.insert(k);
        }
        ASSERT_EQ(Shape(s.root), Shape(m.root)) << step;
    }
    EXPECT_EQ(Keys(s), std::vector<int>(reference.begin(), reference.end()));
    EXPECT_EQ(s.count, static_cast<uint32_t>(reference.size()));
}

TEST(NUtilSet, CopyDataFromMergesAndCopiesAreDeep) {
    NUtilSet<std::string> a;
    a.insert(std::string(40, 'b'));
    a.insert("a");
    NUtilSet<std::string> b;
    b.insert("a");
    b.insert("z");
    // "a" is in both sets, so the merge gives three keys, not four.
    b.CopyDataFrom(a);
    EXPECT_EQ(b.count, 3u);
    NUtilSet<std::string> c(b);
    b.clear();
    EXPECT_EQ(b.root, nullptr);
    EXPECT_EQ(b.count, 0u);
    EXPECT_EQ(c.count, 3u);
    EXPECT_TRUE(c.contains(std::string(40, 'b')));
}
