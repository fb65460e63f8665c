// Whole applications for the tests, in this process or in a child, and a client that operates them.
#pragma once

#include <vek/application/applobjct_config.h>
#include <vek/application/applreg.h>
#include <vek/application/vekapp.h>
#include <vek/data/text.h>
#include <vek/interfaces/control/iapplctrl.h>
#include <vek/interfaces/control/iconfig.h>

#include <support/broker.h>
#include <support/files.h>

#include <gtest/gtest.h>

namespace vek::test {

inline std::string plant_modules()
{
    return built("tests/application/module");
}

/// A program as its author would write it: {name, configuration, module directory, broker}.
inline const ChildMain program("program", [](const Arguments& given) {
    if (vekapp_init(given[0].c_str(), given[1].c_str(), given[2].c_str(), nullptr, given[3].c_str()) < 0)
        return 1;
    return platform_mainloop();
});

/// What an application is started from.
struct Installation {
    Installation(const Broker& running, const std::string& configuration) : broker(running.name())
    {
        folder.write("plant.cfg", configuration);
    }

    Arguments arguments() const { return {name, file, modules, broker}; }

    Folder folder;
    std::string name = unique_name("application");
    std::string file = folder.path / "plant";
    std::string modules = plant_modules();
    std::string broker;
};

/// An application in this process, which has started once it is constructed.
class Application final : public vekApp {
public:
    Application(const Broker& broker, const std::string& configuration) : setup_(broker, configuration)
    {
        EXPECT_EQ(
            init(name().c_str(), setup_.file.c_str(), setup_.modules.c_str(), "", setup_.broker.c_str()), 0);
        EXPECT_TRUE(run_until([&] { return !calls.empty(); }));
    }

    ~Application()
    {
        kernel_abort();
        term();
    }

    const std::string& name() const { return setup_.name; }

    void OnStartup(void*) override { calls += "startup"; }
    void OnShutdown(void*) override { calls += " shutdown"; }
    void OnExit(void*) override { calls += " exit"; }

    std::string calls;

private:
    Installation setup_;
};

/// The output without the lines that vary: the broker's traces, and the loader's reasons, which name a path.
std::string steady_lines(const std::string& output);

// Values from their text forms, and back.

inline Mstrpair pairs(const Str& text)
{
    Mstrpair result;
    EXPECT_EQ(str_to_mstrpair(&text, &result), 0);
    return result;
}

VEK_DECLARE_RECORD(TextValue);

inline Mrcrd text_value(const Str& text)
{
    Mrcrd value;
    record_TextValue.shape(&value);
    mrcrd_append(&value, {{"Value", text}});
    return value;
}

/// Those fields of every record, as "a b|a b".
inline std::string columns(const mrcrd& table, std::initializer_list<const char*> fields)
{
    std::string all;
    for (uint32_t row = 0; row < table.size(); ++row) {
        const char* separator = row > 0 ? "|" : "";
        for (const char* field : fields) {
            Str text;
            EXPECT_EQ(mrcrdrep_getstring(table.rep, row, field, &text), 0) << field;
            all.append(std::exchange(separator, " ")).append(str_view(&text));
        }
    }
    return all;
}

inline Mrcrd nested(const mrcrd& table, uint32_t row, const char* field)
{
    Mrcrd inner;
    EXPECT_EQ(mrcrd_read(&table, row, {{field, &inner}}), 0);
    return inner;
}

template <class Object = applobjct>
Object* find(const Str& class_name, const Str& name)
{
    return static_cast<Object*>(applreg_objct_find(&class_name, &name));
}

/// A client of an application's two ports. Each request waits for its answer and gives the result.
class Operator {
public:
    explicit Operator(const std::string& application);
    ~Operator();

    int config(int (*request)(const iconfigCltp*, void*));
    int update(const mrcrd& selection, const mrcrd& value);

    /// Gives an attribute of the objects "class:name,..." a value.
    int update(const Str& objects, const Str& attribute, const Str& value);

    int16_t state();

    /// Gives up the last Config request, which the server hears as an abort.
    void abort();

    int control(auto request, const auto&... arguments)
    {
        return answer(request(&Control, &ports_, &arguments...), ports_.control);
    }

    /// The result of the last query.
    const mrcrd& table() const { return ports_.table; }

    /// The transaction states that were announced, as digits.
    const std::string& announced() const { return ports_.announced; }

private:
    struct Ports {
        iconfigCltpctxt config;
        iapplctrlCltpctxt control;
        Mrcrd table;
        std::string announced;
    };

    static const iconfigCltp Config;
    static const iapplctrlCltp Control;

    static void state_changed(Ports* self);
    static void keep_table(Ports* self);
    int answer(int issued, const cltpctxt& context);

    Ports ports_{};
};

} // namespace vek::test
