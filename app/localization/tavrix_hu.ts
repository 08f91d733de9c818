<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="hu_HU" sourcelanguage="en">
<context>
    <name></name>
    <!-- Named keys: read by controllers and data sources through AppLocalizations -->
    <message id="check_your_email">
        <source>Check your email</source>
        <translation>Ellenőrizd az e-mailjeidet</translation>
    </message>
    <message id="day_text">
        <source>day</source>
        <translation>nap</translation>
    </message>
    <message id="error_text">
        <source>Error</source>
        <translation>Hiba</translation>
    </message>
    <message id="error_updating_sessions">
        <source>There was an error trying to adjust the user session!</source>
        <translation>Hiba történt a felhasználó alkalmainak módosításakor!</translation>
    </message>
    <message id="great_text">
        <source>Great</source>
        <translation>Nagyszerű</translation>
    </message>
    <message id="language_english_text">
        <source>English</source>
        <translation>Angol</translation>
    </message>
    <message id="language_hungarian_text">
        <source>Hungarian</source>
        <translation>Magyar</translation>
    </message>
    <message id="language_romanian_text">
        <source>Romanian</source>
        <translation>Román</translation>
    </message>
    <message id="member_cache_not_saved_message">
        <source>The member list could not be saved on this computer, perhaps because the disk is full. The members are loaded from the internet until it can be saved again.</source>
        <translation>A taglistát nem sikerült menteni ezen a számítógépen, talán mert megtelt a lemez. A tagok az internetről töltődnek be, amíg a mentés újra nem sikerül.</translation>
    </message>
    <message id="months_text">
        <source>months</source>
        <translation>hónap</translation>
    </message>
    <message id="out_of_signal_message">
        <source>Seems like you're out of internet connection. Please try to reestablish your internet connection or come back later</source>
        <translation>Úgy tűnik, nincs internetkapcsolat. Kérjük, próbáld helyreállítani a kapcsolatot, vagy térj vissza később</translation>
    </message>
    <message id="profile_updated_successfully_text">
        <source>Profile updated successfully</source>
        <translation>A profil sikeresen frissítve lett</translation>
    </message>
    <message id="fewer_sessions_left">
        <source>Fewer sessions were left than shown, so not all could be removed. The member now has %1 sessions.</source>
        <translation>Kevesebb alkalom maradt, mint amennyi látszott, ezért nem mindet lehetett eltávolítani. A tagnak most %1 alkalma van.</translation>
    </message>
    <message id="remove_more_sessions">
        <source>You tried to remove more sessions than available for this user</source>
        <translation>Több alkalmat próbáltál eltávolítani, mint amennyi ennél a felhasználónál rendelkezésre áll</translation>
    </message>
    <message id="send_email_error_message">
        <source>The email could not be sent. Please try again.</source>
        <translation>Az e-mailt nem sikerült elküldeni. Kérjük, próbáld újra.</translation>
    </message>
    <message id="send_email_success_message">
        <source>The email was sent successfully.</source>
        <translation>Az e-mail sikeresen elküldve.</translation>
    </message>
    <message id="something_went_wrong">
        <source>Something went wrong</source>
        <translation>Hiba történt</translation>
    </message>
    <message id="success_text">
        <source>Success</source>
        <translation>Siker</translation>
    </message>
    <message id="update_failed_message">
        <source>The installer could not be downloaded or started.</source>
        <translation>A telepítőt nem sikerült letölteni vagy elindítani.</translation>
    </message>
    <message id="update_failed_title">
        <source>Update failed</source>
        <translation>A frissítés sikertelen</translation>
    </message>
    <message id="update_text">
        <source>Update</source>
        <translation>Frissítés</translation>
    </message>
    <message id="update_unavailable_message">
        <source>Installer URL is missing.</source>
        <translation>Hiányzik a telepítő linkje.</translation>
    </message>
    <message id="update_unavailable_title">
        <source>Update unavailable</source>
        <translation>A frissítés nem érhető el</translation>
    </message>
    <message id="updated_user_sessions">
        <source>Updated user sessions!</source>
        <translation>A felhasználó alkalmai frissítve lettek!</translation>
    </message>
    <message id="user_already_registered">
        <source>This user is already a member of this gym</source>
        <translation>Ez a felhasználó már tagja ennek az edzőteremnek</translation>
    </message>
    <message id="user_not_found">
        <source>User not found</source>
        <translation>Felhasználó nem található</translation>
    </message>
    <message id="user_subscribed_to_gym">
        <source>User was subscribed to gym</source>
        <translation>A felhasználó sikeresen fel lett véve az edzőteremhez</translation>
    </message>
    <message id="warning">
        <source>Warning</source>
        <translation>Figyelmeztetés</translation>
    </message>
    <message id="weeks_text">
        <source>weeks</source>
        <translation>hét</translation>
    </message>
    <message id="wrong_password_message">
        <source>Wrong password</source>
        <translation>Hibás jelszó</translation>
    </message>
    <message id="january">
        <source>January</source>
        <translation>Január</translation>
    </message>
    <message id="february">
        <source>February</source>
        <translation>Február</translation>
    </message>
    <message id="march">
        <source>March</source>
        <translation>Március</translation>
    </message>
    <message id="april">
        <source>April</source>
        <translation>Április</translation>
    </message>
    <message id="may">
        <source>May</source>
        <translation>Május</translation>
    </message>
    <message id="june">
        <source>June</source>
        <translation>Június</translation>
    </message>
    <message id="july">
        <source>July</source>
        <translation>Július</translation>
    </message>
    <message id="august">
        <source>August</source>
        <translation>Augusztus</translation>
    </message>
    <message id="september">
        <source>September</source>
        <translation>Szeptember</translation>
    </message>
    <message id="october">
        <source>October</source>
        <translation>Október</translation>
    </message>
    <message id="november">
        <source>November</source>
        <translation>November</translation>
    </message>
    <message id="december">
        <source>December</source>
        <translation>December</translation>
    </message>
    <!-- Shared controls and error pages -->
    <message id="search">
        <source>Search</source>
        <translation>Keresés</translation>
    </message>
    <message id="generic_error_message">
        <source>Something went wrong. Try again in a moment</source>
        <translation>Valami hiba történt. Próbáld újra néhány pillanat múlva</translation>
    </message>
    <message id="error_page_come_back_later">
        <source>Please come back later, or try to refresh the page
 by pressing the button below</source>
        <translation>Kérjük, térj vissza később, vagy próbáld frissíteni az oldalt
 az alábbi gomb megnyomásával</translation>
    </message>
    <message id="try_again">
        <source>Try again</source>
        <translation>Próbáld újra</translation>
    </message>
    <message id="phone_number_required">
        <source>Required phone number.</source>
        <translation>A telefonszám megadása kötelező.</translation>
    </message>
    <message id="phone_number_invalid">
        <source>Invalid phone number.</source>
        <translation>Érvénytelen telefonszám.</translation>
    </message>
    <message id="no_countries_found">
        <source>No countries found</source>
        <translation>Nem található ország</translation>
    </message>
    <message id="back">
        <source>Back</source>
        <translation>Vissza</translation>
    </message>
    <message id="options">
        <source>Options</source>
        <translation>Lehetőségek</translation>
    </message>
    <message id="startup_failed_title">
        <source>Tavrix Admin cannot start</source>
        <translation>A Tavrix Admin nem tud elindulni</translation>
    </message>
    <message id="startup_failed_folders">
        <source>These folders cannot be written:</source>
        <translation>Ezek a mappák nem írhatók:</translation>
    </message>
    <message id="startup_failed_member_cache">
        <source>Member cache</source>
        <translation>Tagok gyorsítótára</translation>
    </message>
    <message id="startup_failed_local_services">
        <source>Local services' data</source>
        <translation>A helyi szolgáltatások adatai</translation>
    </message>
    <message id="startup_failed_hint">
        <source>Make sure your user account may write to them, then start Tavrix Admin again.</source>
        <translation>Ellenőrizd, hogy a felhasználói fiókod írhat-e beléjük, majd indítsd újra a Tavrix Admint.</translation>
    </message>
    <!-- Sign-in and password reset -->
    <message id="reset_your_password">
        <source>Reset your password </source>
        <translation>Jelszó visszaállítása </translation>
    </message>
    <message id="reset_password_account_email_notice">
        <source>Notice, the email should be the one associated with your account.</source>
        <translation>Figyelem: a fiókodhoz tartozó e-mail-címet add meg.</translation>
    </message>
    <message id="reset_password_email_info">
        <source>We'll send you an email to reset your password.</source>
        <translation>Küldünk egy e-mailt, amellyel visszaállíthatod a jelszavadat.</translation>
    </message>
    <message id="continue">
        <source>Continue</source>
        <translation>Folytatás</translation>
    </message>
    <message id="sign_in_credentials_prompt">
        <source>Please enter your credentials below to access the administration panel for Tavrix</source>
        <translation>Add meg az adataidat a Tavrix adminisztrációs felület eléréséhez</translation>
    </message>
    <message id="password">
        <source>Password</source>
        <translation>Jelszó</translation>
    </message>
    <message id="forgot_password">
        <source>Forgot password?</source>
        <translation>Elfelejtetted a jelszavad?</translation>
    </message>
    <message id="press_here">
        <source>Press here</source>
        <translation>Kattints ide</translation>
    </message>
    <message id="sign_in">
        <source>Sign in</source>
        <translation>Bejelentkezés</translation>
    </message>
    <!-- Dashboard and navigation menu -->
    <message id="mobile_view_use_mobile_app">
        <source>If you want to use the admin dashboard in mobile or tablet view please use the mobile app.</source>
        <translation>Ha mobil- vagy tabletnézetben szeretnéd használni az adminisztrációs felületet, kérjük, használd a mobilalkalmazást.</translation>
    </message>
    <message id="account_not_validated_yet">
        <source>Your account is not valid yet, please wait to be validated by an app admin</source>
        <translation>A fiókod még nincs jóváhagyva, kérjük, várd meg, amíg az alkalmazás egyik adminisztrátora jóváhagyja</translation>
    </message>
    <message id="administration">
        <source>Administration</source>
        <translation>Adminisztráció</translation>
    </message>
    <message id="dashboard">
        <source>Dashboard</source>
        <translation>Vezérlőpult</translation>
    </message>
    <message id="members">
        <source>Members</source>
        <translation>Tagok</translation>
    </message>
    <message id="sales">
        <source>Sales</source>
        <translation>Értékesítések</translation>
    </message>
    <message id="invoices">
        <source>Invoices</source>
        <translation>Számlák</translation>
    </message>
    <message id="inventory">
        <source>Inventory</source>
        <translation>Készlet</translation>
    </message>
    <message id="point_of_sale">
        <source>Point of sale</source>
        <translation>Értékesítési pont</translation>
    </message>
    <message id="new_version_available">
        <source>New version available</source>
        <translation>Új verzió érhető el</translation>
    </message>
    <message id="installing_update">
        <source>Installing update...</source>
        <translation>Frissítés telepítése...</translation>
    </message>
    <message id="download_new_version">
        <source>Download the new version</source>
        <translation>Az új verzió letöltése</translation>
    </message>
    <!-- Profile -->
    <message id="name">
        <source>Name</source>
        <translation>Név</translation>
    </message>
    <message id="cancel">
        <source>Cancel</source>
        <translation>Mégse</translation>
    </message>
    <message id="phone_number">
        <source>Phone number</source>
        <translation>Telefonszám</translation>
    </message>
    <message id="city">
        <source>City</source>
        <translation>Város</translation>
    </message>
    <message id="date_of_birth">
        <source>Date of birth</source>
        <translation>Születési dátum</translation>
    </message>
    <message id="log_out_confirmation">
        <source>Are you sure you want to log out?</source>
        <translation>Biztosan ki szeretnél jelentkezni?</translation>
    </message>
    <message id="confirm">
        <source>Confirm</source>
        <translation>Megerősítés</translation>
    </message>
    <message id="settings">
        <source>Settings</source>
        <translation>Beállítások</translation>
    </message>
    <message id="privacy_and_policy">
        <source>Privacy and Policy</source>
        <translation>Adatvédelmi szabályzat</translation>
    </message>
    <message id="services">
        <source>Services</source>
        <translation>Szolgáltatások</translation>
    </message>
    <message id="log_out">
        <source>Log out</source>
        <translation>Kijelentkezés</translation>
    </message>
    <message id="preferences">
        <source>Preferences</source>
        <translation>Preferenciák</translation>
    </message>
    <message id="language">
        <source>Language</source>
        <translation>Nyelv</translation>
    </message>
    <message id="select_gym">
        <source>Select Gym</source>
        <translation>Edzőterem kiválasztása</translation>
    </message>
    <!-- Home page -->
    <message id="add_member_description">
        <source>Grow your business by adding new members. Please use the same email that user used to create an account</source>
        <translation>Bővítsd a vállalkozásodat új tagokkal. Kérjük, azt az e-mail-címet használd, amellyel a felhasználó a fiókját létrehozta</translation>
    </message>
    <message id="add_member">
        <source>Add member</source>
        <translation>Tag hozzáadása</translation>
    </message>
    <message id="active_members_in_last_hour">
        <source>active members in last hour</source>
        <translation>aktív tag az elmúlt órában</translation>
    </message>
    <message id="news">
        <source>News</source>
        <translation>Hírek</translation>
    </message>
    <message id="subscriptions">
        <source>Subscriptions</source>
        <translation>Bérletek</translation>
    </message>
    <message id="access_history">
        <source>Access history</source>
        <translation>Belépési előzmények</translation>
    </message>
    <!-- News feed -->
    <message id="write_your_post_here">
        <source>Write your post here...</source>
        <translation>Írd ide a bejegyzésedet...</translation>
    </message>
    <message id="edit">
        <source>Edit</source>
        <translation>Szerkesztés</translation>
    </message>
    <message id="create_post">
        <source>Create post</source>
        <translation>Bejegyzés létrehozása</translation>
    </message>
    <message id="gym_news">
        <source>Gym news</source>
        <translation>Edzőtermi hírek</translation>
    </message>
    <message id="no_news_on_feed">
        <source>Currently you don't have news on your feed.
Please come back later.</source>
        <translation>Jelenleg nincs hír a hírfolyamodban.
Kérjük, térj vissza később.</translation>
    </message>
    <message id="delete">
        <source>Delete</source>
        <translation>Törlés</translation>
    </message>
    <message id="delete_post_confirmation">
        <source>Are you sure you want to delete this post?</source>
        <translation>Biztosan törölni szeretnéd ezt a bejegyzést?</translation>
    </message>
    <!-- Subscription plans -->
    <message id="price">
        <source>Price</source>
        <translation>Ár</translation>
    </message>
    <message id="price_pattern_hint">
        <source>You should follow these examples-&gt; 100 RON or 25.5 RON</source>
        <translation>A következő példákat kell követned -&gt; 100 RON vagy 25.5 RON</translation>
    </message>
    <message id="inventory_price_at_most">
        <source>The price can be at most %1.</source>
        <translation>Az ár legfeljebb %1 lehet.</translation>
    </message>
    <message id="inventory_quantity_at_most">
        <source>The quantity can be at most %1.</source>
        <translation>A mennyiség legfeljebb %1 lehet.</translation>
    </message>
    <message id="inventory_quantity_whole_number">
        <source>The quantity must be a whole number, for example 12.</source>
        <translation>A mennyiség csak egész szám lehet, például 12.</translation>
    </message>
    <message id="inventory_quantity_not_negative">
        <source>The quantity cannot be negative.</source>
        <translation>A mennyiség nem lehet negatív.</translation>
    </message>
    <message id="text_too_long">
        <source>Use at most %1 characters.</source>
        <translation>Legfeljebb %1 karaktert használj.</translation>
    </message>
    <message id="amount_too_long">
        <source>Use at most %1 digits before the decimal point.</source>
        <translation>A tizedesjel előtt legfeljebb %1 számjegyet használj.</translation>
    </message>
    <message id="number_not_negative">
        <source>Use a number of 0 or more.</source>
        <translation>0 vagy annál nagyobb számot adj meg.</translation>
    </message>
    <message id="post_too_long_message">
        <source>A post holds at most %1 characters.</source>
        <translation>Egy bejegyzés legfeljebb %1 karakterből állhat.</translation>
    </message>
    <message id="gym_has_no_room_message">
        <source>The gym has no room for this: delete old posts or plans first.</source>
        <translation>A terem adatai között nincs több hely ehhez: előbb törölj régi bejegyzéseket vagy bérlettípusokat.</translation>
    </message>
    <message id="remove">
        <source>Remove</source>
        <translation>Eltávolítás</translation>
    </message>
    <message id="title">
        <source>Title</source>
        <translation>Megnevezés</translation>
    </message>
    <message id="restricted_start_hour">
        <source>Restricted start hour</source>
        <translation>Korlátozott kezdő időpont</translation>
    </message>
    <message id="restricted_end_hour">
        <source>Restricted end hour</source>
        <translation>Korlátozott záró időpont</translation>
    </message>
    <message id="number_of_sessions">
        <source>Number of sessions</source>
        <translation>Alkalmak száma</translation>
    </message>
    <message id="period">
        <source>Period</source>
        <translation>Időszak</translation>
    </message>
    <message id="max_age_limit">
        <source>Max age limit</source>
        <translation>Maximális életkorhatár</translation>
    </message>
    <message id="minimum_age_limit">
        <source>Minimum age limit</source>
        <translation>Minimális életkorhatár</translation>
    </message>
    <message id="require_partner">
        <source>Require partner</source>
        <translation>Partner szükséges</translation>
    </message>
    <message id="require_child">
        <source>Require child</source>
        <translation>Gyermek szükséges</translation>
    </message>
    <message id="disable_general_access">
        <source>Disable general access</source>
        <translation>Általános hozzáférés letiltása</translation>
    </message>
    <message id="enable_recurring_on_card_payments">
        <source>Enable recurring on card payments</source>
        <translation>Ismétlődő kártyás fizetés engedélyezése</translation>
    </message>
    <message id="level_two_of_access">
        <source>Level two of access</source>
        <translation>Második hozzáférési szint</translation>
    </message>
    <message id="classic_discount">
        <source>Classic discount</source>
        <translation>Klasszikus kedvezmény</translation>
    </message>
    <message id="classic_recurring">
        <source>Classic recurring</source>
        <translation>Klasszikus ismétlődő kedvezmény</translation>
    </message>
    <message id="discount_applied_once_note">
        <source>Note that this discount will be applied only once after the payment period is fulfilled.</source>
        <translation>Ez a kedvezmény csak egyszer kerül alkalmazásra, a fizetési időszak letelte után.</translation>
    </message>
    <message id="apply_after_this_period">
        <source>Apply after this period</source>
        <translation>Alkalmazás ezen időszak után</translation>
    </message>
    <message id="enable_subscription_only_for_this_gym">
        <source>Enable subscription only for this gym</source>
        <translation>Bérlet engedélyezése csak ennél az edzőteremnél</translation>
    </message>
    <message id="add_subscription">
        <source>Add subscription</source>
        <translation>Bérlet hozzáadása</translation>
    </message>
    <message id="delete_subscription_type_confirmation">
        <source>Are you sure you want to delete this subscription type?</source>
        <translation>Biztosan törölni szeretnéd ezt a bérlettípust?</translation>
    </message>
    <message id="subscription_type_unchanged">
        <source>You need to change something in this subscription type in order to edit it.</source>
        <translation>A szerkesztéshez módosítanod kell valamit ennél a bérlettípusnál.</translation>
    </message>
    <message id="discount_higher_than_full_price">
        <source>The discount is higher than the full price</source>
        <translation>A kedvezmény nagyobb, mint a teljes ár</translation>
    </message>
    <message id="hour_pattern_hint">
        <source>You should follow the pattern -&gt; 15:30</source>
        <translation>A következő formátumot kell követned -&gt; 15:30</translation>
    </message>
    <message id="subscription_types">
        <source>Subscription types</source>
        <translation>Bérlettípusok</translation>
    </message>
    <message id="no_subscriptions_stored">
        <source>You don't have any subscriptions stored.
Create a new subscription now.
</source>
        <translation>Jelenleg nincs mentett bérleted.
Hozz létre most egy újat.</translation>
    </message>
    <message id="access">
        <source>Access</source>
        <translation>Hozzáférés</translation>
    </message>
    <message id="age_restriction">
        <source>Age restriction</source>
        <translation>Életkori korlátozás</translation>
    </message>
    <message id="full_time">
        <source>Full time</source>
        <translation>Teljes nyitvatartás</translation>
    </message>
    <message id="limited_access">
        <source>Limited access</source>
        <translation>Korlátozott hozzáférés</translation>
    </message>
    <message id="discount">
        <source>Discount</source>
        <translation>Kedvezmény</translation>
    </message>
    <!-- Member register and member details -->
    <message id="address">
        <source>Address</source>
        <translation>Lakcím</translation>
    </message>
    <message id="job">
        <source>Job</source>
        <translation>Foglalkozás</translation>
    </message>
    <message id="last_check_in">
        <source>Last check in</source>
        <translation>Utolsó belépés</translation>
    </message>
    <message id="date_of_registration">
        <source>Date of registration</source>
        <translation>Regisztráció dátuma</translation>
    </message>
    <message id="partner_email">
        <source>Partner email</source>
        <translation>Partner e-mail-címe</translation>
    </message>
    <message id="children">
        <source>Children</source>
        <translation>Gyermekek</translation>
    </message>
    <message id="send_email">
        <source>Send email</source>
        <translation>E-mail küldése</translation>
    </message>
    <message id="bulk_email_to_inactive_members_description">
        <source>Send a bulk email to inactive members from this gym.</source>
        <translation>Csoportos e-mail küldése az edzőterem inaktív tagjainak.</translation>
    </message>
    <message id="content">
        <source>Content</source>
        <translation>Tartalom</translation>
    </message>
    <message id="gym_access">
        <source>Gym access</source>
        <translation>Belépés az edzőterembe</translation>
    </message>
    <message id="members_list">
        <source>Members list</source>
        <translation>Tagok listája</translation>
    </message>
    <message id="statistics">
        <source>Statistics</source>
        <translation>Statisztikák</translation>
    </message>
    <message id="cannot_find_members">
        <source>Cannot find members</source>
        <translation>Nem találhatók tagok</translation>
    </message>
    <message id="user_details">
        <source>User details</source>
        <translation>Felhasználó adatai</translation>
    </message>
    <message id="payments">
        <source>Payments</source>
        <translation>Fizetések</translation>
    </message>
    <message id="remove_member">
        <source>Remove Member</source>
        <translation>Tag eltávolítása</translation>
    </message>
    <message id="paid_until">
        <source>Paid until</source>
        <translation>Kifizetve eddig</translation>
    </message>
    <message id="payment_overdue_for_member">
        <source>Payment is overdue for this member.</source>
        <translation>Ennek a tagnak a fizetése késésben van.</translation>
    </message>
    <message id="notice">
        <source>Notice</source>
        <translation>Értesítés</translation>
    </message>
    <message id="member_still_has_valid_subscription">
        <source>This member still have a valid subscription.
Please update after it's expired.</source>
        <translation>Ennek a tagnak még mindig érvényes bérlete van.
Kérjük, frissítsd lejárat után.</translation>
    </message>
    <message id="change_anyway">
        <source>Change anyway</source>
        <translation>Módosítás ennek ellenére</translation>
    </message>
    <message id="delete_member_confirmation">
        <source>Are you sure you want to delete this member?</source>
        <translation>Biztosan törölni szeretnéd ezt a tagot?</translation>
    </message>
    <message id="subscription">
        <source>Subscription</source>
        <translation>Bérlet</translation>
    </message>
    <message id="payment_history">
        <source>Payment history</source>
        <translation>Fizetési előzmények</translation>
    </message>
    <message id="show_less">
        <source>Show less</source>
        <translation>Kevesebb megjelenítése</translation>
    </message>
    <message id="show_more">
        <source>Show more</source>
        <translation>Továbbiak megjelenítése</translation>
    </message>
    <message id="payment_date">
        <source>Payment date</source>
        <translation>Fizetés dátuma</translation>
    </message>
    <message id="place_of_payment">
        <source>Place of payment</source>
        <translation>Fizetés helye</translation>
    </message>
    <message id="type_of_payment">
        <source>Type of payment</source>
        <translation>Fizetési mód</translation>
    </message>
    <message id="no_expiring_subscriptions">
        <source>There are no expiring subscriptions to display right now.</source>
        <translation>Jelenleg nincs megjeleníthető hamarosan lejáró bérlet.</translation>
    </message>
    <message id="no_inactive_members">
        <source>There are no inactive members to display right now.</source>
        <translation>Jelenleg nincs megjeleníthető inaktív tag.</translation>
    </message>
    <message id="upcoming_birthdays">
        <source>Upcoming birthdays</source>
        <translation>Közelgő születésnapok</translation>
    </message>
    <message id="expiring_subscriptions">
        <source>Expiring subscriptions</source>
        <translation>Hamarosan lejáró bérletek</translation>
    </message>
    <message id="active_members">
        <source>Active members</source>
        <translation>Aktív tagok</translation>
    </message>
    <message id="inactive_members">
        <source>Inactive members</source>
        <translation>Inaktív tagok</translation>
    </message>
    <message id="best_selling_subscription_insight">
        <source>It seems that the $subscriptionTitle subscription is the best-selling one during this period, accounting for $percentage of the total active members.</source>
        <translation>Úgy tűnik, hogy a(z) $subscriptionTitle bérlet fogyott a legjobban ebben az időszakban, a teljes aktív tagság $percentage részét képviselve.</translation>
    </message>
    <message id="no_active_membership_statistics">
        <source>There are no active membership statistics to display right now.</source>
        <translation>Jelenleg nincs megjeleníthető statisztika az aktív bérletekről.</translation>
    </message>
    <message id="chart_details">
        <source>Chart details</source>
        <translation>Diagram részletei</translation>
    </message>
    <message id="occurrence">
        <source>occurrence</source>
        <translation>előfordulás</translation>
    </message>
    <message id="occurrences">
        <source>occurrences</source>
        <translation>előfordulás</translation>
    </message>
    <message id="quick_summary">
        <source>Quick Summary</source>
        <translation>Összegzés</translation>
    </message>
    <message id="number_of_members">
        <source>Number of members</source>
        <translation>Tagok száma</translation>
    </message>
    <message id="no_upcoming_birthdays">
        <source>There are no upcoming birthdays to display right now.</source>
        <translation>Jelenleg nincs megjeleníthető közelgő születésnap.</translation>
    </message>
    <message id="members_count">
        <source>%1 Members</source>
        <translation>%1 Tagok</translation>
    </message>
    <!-- A member's gym access -->
    <message id="gym_access_description">
        <source>Use this section to check in the member and manage session adjustments when needed.</source>
        <translation>Használd ezt a szekciót a tagok bejelentkeztetéséhez és az alkalmak módosításához, amikor szükséges.</translation>
    </message>
    <message id="user_checked_in">
        <source>User checked in</source>
        <translation>A felhasználó sikeresen bejelentkezett</translation>
    </message>
    <message id="check_in_user">
        <source>Check in user</source>
        <translation>Kézi bejelentkeztetés</translation>
    </message>
    <message id="adjust_sessions">
        <source>Adjust Sessions</source>
        <translation>Alkalmak módosítása</translation>
    </message>
    <message id="current_user_sessions">
        <source>Current user sessions</source>
        <translation>Az aktuális felhasználó alkalmai</translation>
    </message>
    <message id="remove_sessions_question">
        <source>Do you want to remove sessions?</source>
        <translation>El szeretnél távolítani alkalmakat?</translation>
    </message>
    <message id="remove_sessions">
        <source>Remove sessions</source>
        <translation>Alkalmak eltávolítása</translation>
    </message>
    <message id="add_sessions">
        <source>Add sessions</source>
        <translation>Alkalmak hozzáadása</translation>
    </message>
    <!-- A member's payment -->
    <message id="extend_current_payment">
        <source>Extend current payment</source>
        <translation>Jelenlegi fizetés meghosszabbítása</translation>
    </message>
    <message id="select_period_warning">
        <source>Please make sure you select the period.</source>
        <translation>Kérjük, győződj meg róla, hogy kiválasztottad az időszakot.</translation>
    </message>
    <message id="subscription_requires_partner_or_child">
        <source>It seems that this subscription requires a partner email or a child name, please return to the user details and update the respective section.</source>
        <translation>Úgy tűnik, ehhez a bérlethez partner e-mail-cím vagy gyermek neve szükséges. Kérjük, térj vissza a felhasználói adatokhoz, és frissítsd az adott részt.</translation>
    </message>
    <!-- A member's access history -->
    <message id="no_member_check_ins">
        <source>This user doesn't have any check-ins right now. Please check back later</source>
        <translation>Ennek a felhasználónak jelenleg nincs egyetlen belépése sem. Kérjük, térj vissza később</translation>
    </message>
    <!-- Check-ins of the day and access history by day -->
    <message id="access_history_search_description">
        <source>This section can be used to search in gym access history. Please make sure you select the date below</source>
        <translation>Ez a szekció az edzőtermi belépési előzmények keresésére használható. Kérjük, mindenképpen válaszd ki az alábbi dátumot</translation>
    </message>
    <message id="date">
        <source>Date</source>
        <translation>Dátum</translation>
    </message>
    <message id="select_date">
        <source>Select date</source>
        <translation>Válassz dátumot</translation>
    </message>
    <message id="no_matching_data">
        <source>There's no matching data</source>
        <translation>Nincs egyező adat</translation>
    </message>
    <message id="feature_disabled_by_main_administrator">
        <source>This feature is disabled for you by the main administrator</source>
        <translation>Ezt a funkciót a főadminisztrátor letiltotta számodra</translation>
    </message>
    <message id="no_user_checked_in_today">
        <source>There's no user checked in today.</source>
        <translation>Ma nincs egyetlen regisztrált felhasználód sem.</translation>
    </message>
    <message id="active_users_today">
        <source>Active users today</source>
        <translation>Ma aktív felhasználók</translation>
    </message>
    <!-- Sales history and statistics -->
    <message id="quantity">
        <source>Quantity</source>
        <translation>Mennyiség</translation>
    </message>
    <message id="previous">
        <source>Previous</source>
        <translation>Előző</translation>
    </message>
    <message id="next">
        <source>Next</source>
        <translation>Következő</translation>
    </message>
    <message id="cash">
        <source>Cash</source>
        <translation>Készpénz</translation>
    </message>
    <message id="card">
        <source>Card</source>
        <translation>Kártya</translation>
    </message>
    <message id="other">
        <source>Other</source>
        <translation>Egyéb</translation>
    </message>
    <message id="feature_disabled_for_account">
        <source>This feature is disabled for your account</source>
        <translation>Ez a funkció le van tiltva a fiókod számára.</translation>
    </message>
    <message id="all_days">
        <source>All days</source>
        <translation>Minden nap</translation>
    </message>
    <message id="transactions">
        <source>Transactions</source>
        <translation>Tranzakciók</translation>
    </message>
    <message id="all">
        <source>All</source>
        <translation>Összes</translation>
    </message>
    <message id="of">
        <source>of</source>
        <translation>közül</translation>
    </message>
    <message id="search_by_customer_or_subscription">
        <source>Search by customer or subscription...</source>
        <translation>Keresés ügyfél vagy bérlet alapján...</translation>
    </message>
    <message id="amount">
        <source>Amount</source>
        <translation>Összeg</translation>
    </message>
    <message id="sales_total">
        <source>Sales total</source>
        <translation>Összes értékesítés</translation>
    </message>
    <message id="card_sales">
        <source>Card sales</source>
        <translation>Kártyás értékesítések</translation>
    </message>
    <message id="cash_sales">
        <source>Cash sales</source>
        <translation>Készpénzes értékesítések</translation>
    </message>
    <message id="other_sales">
        <source>Other sales</source>
        <translation>Egyéb eladások</translation>
    </message>
    <message id="no_sales">
        <source>Currently you don't have any sales.
Please come back later.</source>
        <translation>Jelenleg nincs egyetlen értékesítésed sem.
Kérjük, térj vissza később.</translation>
    </message>
    <message id="sales_analytics">
        <source>Sales Analytics</source>
        <translation>Értékesítési elemzés</translation>
    </message>
    <message id="track_subscription_sales_and_payment_methods">
        <source>Track subscription sales and payment methods</source>
        <translation>Kövesd nyomon a bérletértékesítéseket és a fizetési módokat</translation>
    </message>
    <message id="top_selling">
        <source>Top Selling</source>
        <translation>Legjobban fogyó</translation>
    </message>
    <message id="is_leading_with">
        <source> is leading with </source>
        <translation> vezet ezzel: </translation>
    </message>
    <message id="sales_this_month">
        <source> sales this month</source>
        <translation> értékesítés ebben a hónapban</translation>
    </message>
    <!-- Point of sale -->
    <message id="product_name">
        <source>Product name</source>
        <translation>Termék neve</translation>
    </message>
    <message id="no_products_yet">
        <source>You don't have any products yet. Please add products using 'Add product' section.</source>
        <translation>Még nincs egyetlen terméked sem. Kérjük, add hozzá a termékeket a 'Termék hozzáadása' szekció segítségével.</translation>
    </message>
    <message id="cart">
        <source>Cart</source>
        <translation>Kosár</translation>
    </message>
    <message id="total">
        <source>Total</source>
        <translation>Összesen</translation>
    </message>
    <message id="cart_is_empty">
        <source>Cart is empty</source>
        <translation>A kosár üres</translation>
    </message>
    <message id="add_products_to_get_started">
        <source>Add products to get started</source>
        <translation>Adj hozzá termékeket a kezdéshez</translation>
    </message>
    <message id="receipt_not_prepared_message">
        <source>The receipt could not be written, so the sale was not stored. Check the receipt folder and press the payment button again.</source>
        <translation>A nyugtát nem sikerült megírni, ezért az eladás nem lett elmentve. Ellenőrizd a nyugták mappáját, és nyomd meg újra a fizetés gombját.</translation>
    </message>
    <message id="receipt_not_written_message">
        <source>The sale is stored. Its receipt is kept and goes to the cash register by itself once the receipt folder takes it, so do not ring the sale up by hand.</source>
        <translation>Az eladás el van mentve. A nyugtája megmarad, és magától a pénztárgéphez kerül, amint a nyugták mappája fogadja, ezért ne üsd be kézzel a pénztárgépbe.</translation>
    </message>
    <message id="receipts_waiting_elsewhere_message">
        <source>Receipts of stored sales wait in %1 until the receipt folder they were made for takes them again. They then go to the cash register by themselves, so do not ring those sales up by hand.</source>
        <translation>Elmentett eladások nyugtái várakoznak itt: %1, amíg a nyugták mappája, amelyhez készültek, újra fogadja őket. Ezután maguktól a pénztárgéphez kerülnek, ezért ne üsd be kézzel ezeket az eladásokat.</translation>
    </message>
    <message id="receipts_waiting_banner">
        <source>Receipts waiting for the cash register: %1. They go to it by themselves as soon as the receipt folder takes them, so do not ring those sales up by hand.</source>
        <translation>A pénztárgépre váró nyugták: %1. Maguktól a pénztárgéphez kerülnek, amint a nyugták mappája fogadja őket, ezért ne üsd be kézzel ezeket az eladásokat.</translation>
    </message>
    <message id="sale_not_stored_message">
        <source>The sale was not stored. Check the connection and press the payment button again.</source>
        <translation>Az eladás nem lett elmentve. Ellenőrizd a kapcsolatot, és nyomd meg újra a fizetés gombját.</translation>
    </message>
    <!-- Inventory -->
    <message id="vat_group">
        <source>VAT group</source>
        <translation>ÁFA-kulcs</translation>
    </message>
    <message id="add_product">
        <source>Add product</source>
        <translation>Termék hozzáadása</translation>
    </message>
    <message id="no_vat">
        <source>No VAT</source>
        <translation>ÁFA nélkül</translation>
    </message>
    <message id="delete_product_confirmation">
        <source>Are you sure you want to delete this product?</source>
        <translation>Biztosan törölni szeretnéd ezt a terméket?</translation>
    </message>
    <message id="total_products">
        <source>Total products</source>
        <translation>Összes termék</translation>
    </message>
    <message id="low_stock">
        <source>Low stock</source>
        <translation>Alacsony készlet</translation>
    </message>
    <message id="inventory_product_name_hint">
        <source>Pre-Workout - Fruit</source>
        <translation>Pre-Workout - Fruit</translation>
    </message>
    <message id="inventory_product_price_hint">
        <source>55</source>
        <translation>55</translation>
    </message>
    <message id="stock_changed_at_another_desk">
        <source>The stock changed at another desk: it is now %1. Check the count and save again.</source>
        <translation>A készlet egy másik pultnál megváltozott: most %1. Ellenőrizd a számolást, és mentsd újra.</translation>
    </message>
    <!-- Invoices -->
    <message id="digital_certificate">
        <source>Digital Certificate</source>
        <translation>Digitális tanúsítvány</translation>
    </message>
    <message id="connected">
        <source>Connected</source>
        <translation>Csatlakoztatva</translation>
    </message>
    <message id="not_connected">
        <source>Not connected</source>
        <translation>Nincs csatlakoztatva</translation>
    </message>
    <message id="no_invoices">
        <source>Currently you don't have any invoices. Please come back later</source>
        <translation>Jelenleg nincs egyetlen számlád sem. Kérjük, térj vissza később</translation>
    </message>
    <message id="spv_status">
        <source>SPV status</source>
        <translation>SPV állapot</translation>
    </message>
    <message id="invoice_sent_successfully">
        <source>Invoice sent successfully</source>
        <translation>A számla sikeresen elküldve</translation>
    </message>
    <message id="invoice_not_sent">
        <source>Invoice not sent</source>
        <translation>A számla nincs elküldve</translation>
    </message>
    <message id="download_pdf">
        <source>Download PDF</source>
        <translation>PDF letöltése</translation>
    </message>
    <message id="select_invoice_to_view_details">
        <source>Select an invoice to view details</source>
        <translation>A részletek megtekintéséhez válassz ki egy számlát</translation>
    </message>
    <message id="send_to_spv">
        <source>Send to SPV</source>
        <translation>Kibocsátás az SPV-be</translation>
    </message>
    <message id="filter_sales_by_days">
        <source>Filter sales by days</source>
        <translation>Értékesítések szűrése napok szerint</translation>
    </message>
    <message id="select">
        <source>Select</source>
        <translation>Kiválasztás</translation>
    </message>
    <message id="cancel_invoice_download_confirmation">
        <source>Are you sure you want to cancel downloading the selected invoices?</source>
        <translation>Biztosan meg szeretnéd szakítani a kiválasztott számlák letöltését?</translation>
    </message>
    <message id="anaf_index_value">
        <source>ANAF index - %1</source>
        <translation>ANAF index - %1</translation>
    </message>
    <message id="invoice_sent_to_spv_on">
        <source>%1 - Invoice sent to SPV</source>
        <translation>%1 - A számla elküldve az SPV-be</translation>
    </message>
    <message id="invoices_selected_count">
        <source>%1 invoices selected</source>
        <translation>%1 kiválasztott számla</translation>
    </message>
    <message id="sessions_at_most">
        <source>At most %1 sessions.</source>
        <translation>Legfeljebb %1 alkalom.</translation>
    </message>
    <message id="choose_invoices_folder">
        <source>Choose a folder for the invoices</source>
        <translation>Válassz mappát a számláknak</translation>
    </message>
    <message id="folder_above">
        <source>Folder above</source>
        <translation>Szülőmappa</translation>
    </message>
    <message id="folder_has_no_subfolders">
        <source>This folder has no sub-folders.</source>
        <translation>Ebben a mappában nincs almappa.</translation>
    </message>
    <message id="no_folder_at_path">
        <source>There is no folder at this path.</source>
        <translation>Ezen az útvonalon nincs mappa.</translation>
    </message>
    <message id="open_folder">
        <source>Open</source>
        <translation>Megnyitás</translation>
    </message>
    <!-- Templates: %1 (and %2) are filled in by the view, in each language's order -->
    <message id="character_count">
        <source>%1 / %2 characters</source>
        <translation>%1 / %2 karakter</translation>
    </message>
    <message id="apply_discount_of">
        <source>Apply discount of %1</source>
        <translation>%1 kedvezmény alkalmazása</translation>
    </message>
    <message id="discount_applied_after_period">
        <source>%1 applied after %2</source>
        <translation>%1 alkalmazva ezután: %2</translation>
    </message>
    <message id="price_each">
        <source>%1 each</source>
        <translation>%1 db</translation>
    </message>
    <message id="subscription_period_days">
        <source>%1 days</source>
        <translation>%1 nap</translation>
    </message>
    <message id="discount_amount_hint">
        <source>10 %1</source>
        <translation>10 %1</translation>
    </message>
    <!-- One English text in every language -->
    <message id="sign_in_title">
        <source>Tavrix</source>
        <translation>Tavrix</translation>
    </message>
    <message id="sign_in_tagline">
        <source>Best gym management choice</source>
        <translation>Best gym management choice</translation>
    </message>
    <message id="email">
        <source>Email</source>
        <translation>Email</translation>
    </message>
    <message id="refresh">
        <source>Refresh</source>
        <translation>Refresh</translation>
    </message>
    <message id="validator_numeric">
        <source>Value must be numeric.</source>
        <translation>Value must be numeric.</translation>
    </message>
    <message id="ok">
        <source>Ok</source>
        <translation>Ok</translation>
    </message>
    <message id="add_product_title">
        <source>Add Product</source>
        <translation>Add Product</translation>
    </message>
    <message id="edit_product_title">
        <source>Edit Product</source>
        <translation>Edit Product</translation>
    </message>
    <message id="sauna_access_hint">
        <source>Sauna Access</source>
        <translation>Sauna Access</translation>
    </message>
    <message id="level_two_access_code_hint">
        <source>S1A001</source>
        <translation>S1A001</translation>
    </message>
    <message id="vat_group_21_percent">
        <source>21%</source>
        <translation>21%</translation>
    </message>
    <message id="vat_group_11_percent">
        <source>11%</source>
        <translation>11%</translation>
    </message>
</context>
</TS>
