.pragma library

// The first visible item in the tree under `item` (itself included) for which `matches` holds.
function find(item, matches) {
    if (item.visible && matches(item))
        return item;
    for (let i = 0; i < item.children.length; ++i) {
        const found = find(item.children[i], matches);
        if (found)
            return found;
    }
    return null;
}
