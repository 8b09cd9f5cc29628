#pragma once
// What the scene loader knows while it fills fields: where it is (file, object, field) for error messages,
// and the references to resolve once every object of the file exists.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/JsonDoc.h"

namespace engine {

class GameObject;
class Component;
class Asset;

class LoadContext {
  public:
    const JsonDoc* doc = nullptr;
    std::string pointer;    // JSON pointer of the value being read
    std::string objectPath; // object being filled, for messages
    std::string field;      // field being filled, for messages
    // Assets that a copied object refers to without a name ("@asset:N").
    const std::vector<std::shared_ptr<Asset>>* extraAssets = nullptr;

    // Records the first error only: a load is refused with one message.
    void error(const std::string& message);
    bool failed() const { return !firstError_.empty(); }
    const std::string& firstError() const { return firstError_; }

    // `path` names an object (optionally "#Type" for a component); `assign` gets what it names once the
    // file's objects exist and returns false (with a reason) when it is of the wrong kind.
    using Assign = std::function<bool(GameObject* object, std::string& reason)>;
    void deferReference(std::string path, Assign assign);

    // A reference keeps the JSON pointer it was read at; its file position is looked up only when it
    // fails, since finding positions means reading the file again.
    struct Pending {
        std::string path;
        Assign assign;
        const JsonDoc* doc;
        std::string pointer, objectPath, field;
        std::string where() const;
    };
    std::vector<Pending>& pending() { return pending_; }

    std::string location() const;

  private:
    std::string firstError_;
    std::vector<Pending> pending_;
};

} // namespace engine
