// Lookup helpers: finding nodes of a loaded scene document by name, one level at a time. A name
// the tree does not have is logged and recorded as a Child miss (strict mode), and gives null;
// passing a null parent is allowed and gives null, so chains stay short.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

class Node;

// The direct child with that name.
Node* childNamed(Node* parent, const std::string& name);
// Follows a chain of names, one level each: childAtPath(girl, {"MainBone", "faceBone"}).
Node* childAtPath(Node* root, std::initializer_list<std::string> names);
// Quiet form for slash paths ("Play/icon"; "" is the root itself): null when missing, no log.
Node* findNodeAtPath(Node* root, std::string_view slashPath);

}  // namespace engine
