#pragma once

#include <memory>
#include <optional>

#include <QCoro/QCoroTask>
#include <QDir>
#include <QTest>

#include "../inventory/inventory_test_data.h"
#include "composition/tavrix_di.h"
#include "core/async/pending_writes.h"
#include "core/cache_manager/init_cache.h"
#include "core/common_controllers/user_controller.h"
#include "core/current_gym/current_gym.h"
#include "core/dates/clock.h"
#include "core/dependency_injection/controller_registry.h"
#include "core/dependency_injection/service_registry.h"
#include "core/design_system/components/snack_bar/toasts.h"
#include "core/platform_plugins/platform_plugins.h"
#include "desk_parts.h"
#include "features/home/presentation/home_controller.h"
#include "features/point_of_sale/presentation/fiscal_receipt_recovery.h"
#include "features/point_of_sale/presentation/point_of_sale_controller.h"
#include "features/sales/domain/sales_repository.h"
#include "followed_gym.h"
#include "plugins_fixture.h"
#include "task_result.h"
#include "tavrix/platform/service_settings.h"

/// Point-of-sale desks against one store for the tests of sales under faults: the application
/// set up as the registration builds it on a plug-in registry pointed at `origin`, desks that
/// are point-of-sale controllers of their own (each with its cart) sharing the application's
/// repositories, and what the store and the sales report hold afterwards.
class SaleDesks {
public:
    struct Totals {
        qint64 noOfSales = 0;
        double grossSales = 0;
        double cashSales = 0;
        qint64 saleDocuments = 0;
        double saleDocumentsTotal = 0;
        qint64 reportCounter = -1;
        double reportTotal = -1;
        /// The units of each product in the month's sale documents.
        QHash<QString, qint64> unitsSold;
    };

    static QString demoGym() { return LocalServicesFixture::demoGym(); }

    /// Signs the demo administrator in through `origin` and builds the application on it; the
    /// receipts go to `receipts`. Call once, in `initTestCase`, after a `TemporaryHome`.
    bool start(const QUrl &origin, const QString &projectId, const QString &receipts) {
        namespace settings = tavrix::platform::settings;
        qunsetenv(settings::kProjectId.environment);
        qputenv(settings::kLocalServicesUrl.environment, origin.toEncoded());
        qputenv("TAVRIX_RECEIPT_FOLDER", receipts.toUtf8());
        m_receipts = receipts;
        m_plugins = std::make_unique<PluginsFixture>(origin, projectId);
        m_plugins->database().setPollInterval(std::chrono::milliseconds(50));
        if (!m_plugins->signIn(LocalServicesFixture::demoEmail(),
                               LocalServicesFixture::demoPassword()))
            return false;
        PlatformPlugins::setRegistry(&m_plugins->registry());
        auto clock = std::make_unique<FixedClock>(QDateTime(QDate(2025, 4, 7), QTime(10, 15)));
        m_clock = clock.get();
        injector().registerSingleton<Clock>(std::move(clock));
        if (!QCoro::waitFor(initCache()).hasValue())
            return false;
        TavrixDI::instance().initDependencyInjection();
        const auto admin = stored(u"admins/" + LocalServicesFixture::demoAdminUid());
        if (!admin)
            return false;
        controllerRegistry().find<UserController>().setAdmin(
            AdminModel::fromDocument(*admin).value());
        return followGym(demoGym());
    }

    void stop() {
        m_desks.clear();
        controllerRegistry().reset();
        injector().reset();
        PlatformPlugins::setRegistry(nullptr);
        namespace settings = tavrix::platform::settings;
        qunsetenv(settings::kLocalServicesUrl.environment);
        qunsetenv("TAVRIX_RECEIPT_FOLDER");
    }

    PluginsFixture &plugins() { return *m_plugins; }
    tavrix::platform::DocumentDatabase &database() { return m_plugins->database(); }

    /// Sales from now on are made in month `month` of 2025 ("<month>_2025").
    QString useMonth(int month) {
        m_clock->set(QDateTime(QDate(2025, month, 7), QTime(10, 15)));
        return u"%1_2025"_qs.arg(month);
    }
    static QString monthPath(const QString &monthKey) {
        return u"gyms/%1/product_sales_statistics/%2"_qs.arg(demoGym(), monthKey);
    }

    std::optional<tavrix::platform::DocumentData> stored(const QString &path) {
        const auto snapshot = taskResult(database().get(path));
        if (!snapshot || !snapshot->exists)
            return std::nullopt;
        return snapshot->data;
    }
    qint64 stock(const QString &id) {
        const auto data = stored(InventoryTestData::productPath(id));
        return data ? data->value(u"quantity"_qs).toInteger() : -1;
    }
    bool store(const InventoryProduct &product) {
        const auto written = taskResult(
            database().set(InventoryTestData::productPath(product.id), product.toDocument()));
        return written.hasValue();
    }
    QStringList receipts(const QString &saleId = {}) const {
        const QString pattern = saleId.isEmpty() ? u"bon_*.txt"_qs : u"bon_%1_*.txt"_qs.arg(saleId);
        return QDir(m_receipts).entryList({pattern}, QDir::Files, QDir::Name);
    }

    /// A new desk: its own controller, cart and state, with its catalogue read. It stores its
    /// sales through `sales`, the application's repository when none is given.
    PointOfSaleController &newDesk(PointOfSaleRepository *sales = nullptr) {
        const PointOfSaleController::Parts parts =
            deskParts(sales ? *sales : injector().get<PointOfSaleRepository>());
        m_desks.push_back(
            std::make_unique<PointOfSaleController>(parts, std::make_unique<PointOfSaleState>()));
        PointOfSaleController &desk = *m_desks.back();
        QCoro::waitFor(desk.loadProducts());
        return desk;
    }
    static bool select(PointOfSaleController &desk, const QString &id) {
        const QList<ToSellProduct> &items = desk.state()->filteredToSellProducts();
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (items.at(i).id == id) {
                desk.onSelectProduct(static_cast<int>(i));
                return true;
            }
        }
        return false;
    }

    /// What the store holds for the month, and what the sales report says of it.
    Totals totals(const QString &monthKey) {
        Totals totals;
        const auto month = stored(monthPath(monthKey)).value_or(tavrix::platform::DocumentData{});
        totals.noOfSales = month.value(u"noOfSales"_qs).toInteger();
        totals.grossSales = month.value(u"grossSales"_qs).toDouble();
        totals.cashSales = month.value(u"cashSales"_qs).toDouble();
        tavrix::platform::Query query;
        query.collectionPath = monthPath(monthKey) + u"/statistics"_qs;
        const auto sales = taskResult(database().query(query));
        if (sales) {
            for (const auto &document : sales->documents) {
                ++totals.saleDocuments;
                const ProductSale sale = ProductSale::fromDocument(document.data).value();
                totals.saleDocumentsTotal += sale.total;
                for (const ProductSaleItem &item : sale.items)
                    totals.unitsSold[item.productId] += item.quantity;
            }
        }
        const auto report =
            taskResult(injector().get<SalesRepository>().getPointOfSales(demoGym(), monthKey));
        if (report) {
            totals.reportCounter = report->statistics.totalSalesCounter.value_or(-1);
            totals.reportTotal = report->statistics.totalSales.value_or(-1);
        }
        return totals;
    }

private:
    std::unique_ptr<PluginsFixture> m_plugins;
    FixedClock *m_clock = nullptr;
    QString m_receipts;
    std::vector<std::unique_ptr<PointOfSaleController>> m_desks;
};

/// The month's counters, its sale documents and the sales report agree: `sales` sales, each
/// counted once.
#define QCOMPARE_MONTH(totals, sales)                                                              \
    do {                                                                                           \
        QCOMPARE((totals).saleDocuments, qint64(sales));                                           \
        QCOMPARE((totals).noOfSales, qint64(sales));                                               \
        QCOMPARE((totals).grossSales, (totals).saleDocumentsTotal);                                \
        QCOMPARE((totals).reportCounter, qint64(sales));                                           \
        QCOMPARE((totals).reportTotal, (totals).saleDocumentsTotal);                               \
    } while (false)
