/*
 * Reads, writes and calls a component's described members by name. Each function runs the
 * component's describe() with a short-lived visitor, which keeps what it met, and then takes the
 * result out of that visitor. Failures to write or call come back as text, with empty meaning
 * success.
 */
#include "engine/core/fields_io.h"

#include "engine/core/game_object.h"

namespace sky {

namespace {

class AllReader final : public Fields {
 public:
  AllReader(RefContext* ctx) : ctx_(ctx) {}
  Json out = Json::object();

 protected:
  void visitField(std::string_view name, const FieldRef& f) override {
    out[std::string(name)] = f.read(f.ptr, ctx_);
  }

 private:
  RefContext* ctx_;
};

// Keeps the first field with the wanted name. The FieldRef can be copied out of the visit because
// it points at the component and at plain functions, so it stays usable after describe() returns,
// as long as the component lives.
class OneField final : public Fields {
 public:
  OneField(std::string_view name) : name_(name) {}
  std::optional<FieldRef> found;

 protected:
  bool wants(std::string_view n) const override { return n == name_; }
  void visitField(std::string_view, const FieldRef& f) override {
    if (!found) found = f;
  }

 private:
  std::string_view name_;
};

class FieldNames final : public Fields {
 public:
  std::vector<std::string> names;

 protected:
  void visitField(std::string_view name, const FieldRef&) override { names.emplace_back(name); }
};

class OneOp final : public Fields {
 public:
  OneOp(std::string_view name, const Json* args, RefContext* ctx, Json* result = nullptr)
      : name_(name), args_(args), ctx_(ctx), result_(result) {}
  bool found = false;
  std::string error;

 protected:
  // Refusing further matches once found keeps an operation described twice from running twice.
  bool wants(std::string_view n) const override { return n == name_ && !found; }
  void visitOp(std::string_view, const OpInvoker& op) override {
    found = true;
    // The call happens during the visit because the invoker is a temporary that is gone once
    // visitOp returns. Null args only ask whether the name exists, and nothing runs.
    if (args_) error = op.invoke(*args_, ctx_, result_);
  }

 private:
  std::string_view name_;
  const Json* args_;
  RefContext* ctx_;
  Json* result_;
};

}  // namespace

Json readAllFields(Component& c, RefContext* ctx) {
  AllReader r(ctx);
  c.describe(r);
  return std::move(r.out);
}

std::optional<Json> readField(Component& c, std::string_view name, RefContext* ctx) {
  OneField f(name);
  c.describe(f);
  if (!f.found) return std::nullopt;
  return f.found->read(f.found->ptr, ctx);
}

std::string writeField(Component& c, std::string_view name, const Json& value, RefContext* ctx) {
  OneField f(name);
  c.describe(f);
  if (!f.found) return "unknown field \"" + std::string(name) + "\"";
  std::string err = f.found->write(f.found->ptr, value, ctx);
  if (err.empty()) c.transform().noteChange();  // systems that skip unchanged objects look again
  return err;
}

// Writes in the order of describe(), not of the JSON, whose keys iterate sorted. With "size" then
// "color" described and color, size and zoom given, size is written first, then color, and zoom is
// left to the second loop. A failed write goes to onError and the rest still run.
void writeFields(Component& c, const Json& values, RefContext* ctx,
                 const std::function<void(const std::string&, const std::string&)>& onError,
                 std::string_view skip) {
  FieldNames described;
  c.describe(described);
  std::vector<bool> done(described.names.size(), false);
  auto write = [&](const std::string& name, const Json& value) {
    auto err = writeField(c, name, value, ctx);
    if (!err.empty()) onError(name, err);
  };
  for (size_t i = 0; i < described.names.size(); ++i) {
    const std::string& name = described.names[i];
    if (name == skip) continue;
    if (auto it = values.find(name); it != values.end()) {
      done[i] = true;
      write(name, *it);
    }
  }
  // Leftover names go through writeField too, so an unknown one is reported in the same words as
  // for a single write.
  for (auto& [name, value] : values.items()) {
    if (name == skip) continue;
    bool written = false;
    for (size_t i = 0; i < described.names.size() && !written; ++i)
      written = done[i] && described.names[i] == name;
    if (!written) write(name, value);
  }
}

std::string callOperation(Component& c, std::string_view name, const Json& args, RefContext* ctx,
                          Json* result) {
  OneOp op(name, &args, ctx, result);
  c.describe(op);
  if (!op.found) return "unknown operation \"" + std::string(name) + "\"";
  return op.error;
}

bool hasOperation(Component& c, std::string_view name) {
  OneOp op(name, nullptr, nullptr);
  c.describe(op);
  return op.found;
}

}  // namespace sky
