<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ro_RO" sourcelanguage="en">
<context>
    <name></name>
    <!-- Named keys: read by controllers and data sources through AppLocalizations -->
    <message id="check_your_email">
        <source>Check your email</source>
        <translation>Verifică-ți emailul</translation>
    </message>
    <message id="day_text">
        <source>day</source>
        <translation>zi</translation>
    </message>
    <message id="error_text">
        <source>Error</source>
        <translation>Eroare</translation>
    </message>
    <message id="error_updating_sessions">
        <source>There was an error trying to adjust the user session!</source>
        <translation>A apărut o eroare la încercarea de a ajusta ședințele utilizatorului!</translation>
    </message>
    <message id="great_text">
        <source>Great</source>
        <translation>Excelent</translation>
    </message>
    <message id="language_english_text">
        <source>English</source>
        <translation>Engleză</translation>
    </message>
    <message id="language_hungarian_text">
        <source>Hungarian</source>
        <translation>Maghiară</translation>
    </message>
    <message id="language_romanian_text">
        <source>Romanian</source>
        <translation>Română</translation>
    </message>
    <message id="member_cache_not_saved_message">
        <source>The member list could not be saved on this computer, perhaps because the disk is full. The members are loaded from the internet until it can be saved again.</source>
        <translation>Lista membrilor nu a putut fi salvată pe acest calculator, poate pentru că discul este plin. Membrii se încarcă de pe internet până când salvarea reușește din nou.</translation>
    </message>
    <message id="months_text">
        <source>months</source>
        <translation>luni</translation>
    </message>
    <message id="out_of_signal_message">
        <source>Seems like you're out of internet connection. Please try to reestablish your internet connection or come back later</source>
        <translation>Se pare că nu ai conexiune la internet. Te rugăm să încerci să restabilești conexiunea la internet sau să revii mai târziu</translation>
    </message>
    <message id="profile_updated_successfully_text">
        <source>Profile updated successfully</source>
        <translation>Profilul a fost actualizat cu succes</translation>
    </message>
    <message id="fewer_sessions_left">
        <source>Fewer sessions were left than shown, so not all could be removed. The member now has %1 sessions.</source>
        <translation>Au rămas mai puține ședințe decât se afișau, așa că nu toate au putut fi eliminate. Membrul are acum %1 ședințe.</translation>
    </message>
    <message id="remove_more_sessions">
        <source>You tried to remove more sessions than available for this user</source>
        <translation>Ați încercat să eliminați mai multe sesiuni decât cele disponibile pentru acest utilizator</translation>
    </message>
    <message id="send_email_error_message">
        <source>The email could not be sent. Please try again.</source>
        <translation>Emailul nu a putut fi trimis. Te rugăm să încerci din nou.</translation>
    </message>
    <message id="send_email_success_message">
        <source>The email was sent successfully.</source>
        <translation>Emailul a fost trimis cu succes.</translation>
    </message>
    <message id="something_went_wrong">
        <source>Something went wrong</source>
        <translation>A apărut o eroare</translation>
    </message>
    <message id="success_text">
        <source>Success</source>
        <translation>Succes</translation>
    </message>
    <message id="update_failed_message">
        <source>The installer could not be downloaded or started.</source>
        <translation>Installerul nu a putut fi descărcat sau pornit.</translation>
    </message>
    <message id="update_failed_title">
        <source>Update failed</source>
        <translation>Actualizarea a eșuat</translation>
    </message>
    <message id="update_text">
        <source>Update</source>
        <translation>Actualizează</translation>
    </message>
    <message id="update_unavailable_message">
        <source>Installer URL is missing.</source>
        <translation>Lipsește linkul installerului.</translation>
    </message>
    <message id="update_unavailable_title">
        <source>Update unavailable</source>
        <translation>Actualizarea nu este disponibilă</translation>
    </message>
    <message id="updated_user_sessions">
        <source>Updated user sessions!</source>
        <translation>Ședințele utilizatorului au fost actualizate!</translation>
    </message>
    <message id="user_already_registered">
        <source>This user is already a member of this gym</source>
        <translation>Acest utilizator este deja membru al acestei săli</translation>
    </message>
    <message id="user_not_found">
        <source>User not found</source>
        <translation>Utilizator nerecunoscut</translation>
    </message>
    <message id="user_subscribed_to_gym">
        <source>User was subscribed to gym</source>
        <translation>Utilizatorul a fost abonat la sală</translation>
    </message>
    <message id="warning">
        <source>Warning</source>
        <translation>Atenționare</translation>
    </message>
    <message id="weeks_text">
        <source>weeks</source>
        <translation>săptămâni</translation>
    </message>
    <message id="wrong_password_message">
        <source>Wrong password</source>
        <translation>Parolă greșită</translation>
    </message>
    <message id="january">
        <source>January</source>
        <translation>Ianuarie</translation>
    </message>
    <message id="february">
        <source>February</source>
        <translation>Februarie</translation>
    </message>
    <message id="march">
        <source>March</source>
        <translation>Martie</translation>
    </message>
    <message id="april">
        <source>April</source>
        <translation>Aprilie</translation>
    </message>
    <message id="may">
        <source>May</source>
        <translation>Mai</translation>
    </message>
    <message id="june">
        <source>June</source>
        <translation>Iunie</translation>
    </message>
    <message id="july">
        <source>July</source>
        <translation>Iulie</translation>
    </message>
    <message id="august">
        <source>August</source>
        <translation>August</translation>
    </message>
    <message id="september">
        <source>September</source>
        <translation>Septembrie</translation>
    </message>
    <message id="october">
        <source>October</source>
        <translation>Octombrie</translation>
    </message>
    <message id="november">
        <source>November</source>
        <translation>Noiembrie</translation>
    </message>
    <message id="december">
        <source>December</source>
        <translation>Decembrie</translation>
    </message>
    <!-- Shared controls and error pages -->
    <message id="search">
        <source>Search</source>
        <translation>Căutare</translation>
    </message>
    <message id="generic_error_message">
        <source>Something went wrong. Try again in a moment</source>
        <translation>Ceva nu a mers bine. Încearcă din nou peste câteva momente</translation>
    </message>
    <message id="error_page_come_back_later">
        <source>Please come back later, or try to refresh the page
 by pressing the button below</source>
        <translation>Te rugăm să revii mai târziu sau să încerci să reîmprospătezi pagina
 apăsând butonul de mai jos</translation>
    </message>
    <message id="try_again">
        <source>Try again</source>
        <translation>Încearcă din nou</translation>
    </message>
    <message id="phone_number_required">
        <source>Required phone number.</source>
        <translation>Numărul de telefon este obligatoriu.</translation>
    </message>
    <message id="phone_number_invalid">
        <source>Invalid phone number.</source>
        <translation>Număr de telefon invalid.</translation>
    </message>
    <message id="no_countries_found">
        <source>No countries found</source>
        <translation>Nu s-a găsit nicio țară</translation>
    </message>
    <message id="back">
        <source>Back</source>
        <translation>Înapoi</translation>
    </message>
    <message id="options">
        <source>Options</source>
        <translation>Opțiuni</translation>
    </message>
    <message id="startup_failed_title">
        <source>Tavrix Admin cannot start</source>
        <translation>Tavrix Admin nu poate porni</translation>
    </message>
    <message id="startup_failed_folders">
        <source>These folders cannot be written:</source>
        <translation>Aceste foldere nu pot fi scrise:</translation>
    </message>
    <message id="startup_failed_member_cache">
        <source>Member cache</source>
        <translation>Memoria cache a membrilor</translation>
    </message>
    <message id="startup_failed_local_services">
        <source>Local services' data</source>
        <translation>Datele serviciilor locale</translation>
    </message>
    <message id="startup_failed_hint">
        <source>Make sure your user account may write to them, then start Tavrix Admin again.</source>
        <translation>Asigură-te că contul tău de utilizator poate scrie în ele, apoi pornește din nou Tavrix Admin.</translation>
    </message>
    <!-- Sign-in and password reset -->
    <message id="reset_your_password">
        <source>Reset your password </source>
        <translation>Resetează-ți parola </translation>
    </message>
    <message id="reset_password_account_email_notice">
        <source>Notice, the email should be the one associated with your account.</source>
        <translation>Atenție, emailul trebuie să fie cel asociat contului tău.</translation>
    </message>
    <message id="reset_password_email_info">
        <source>We'll send you an email to reset your password.</source>
        <translation>Îți vom trimite un email pentru a-ți reseta parola.</translation>
    </message>
    <message id="continue">
        <source>Continue</source>
        <translation>Continuă</translation>
    </message>
    <message id="sign_in_credentials_prompt">
        <source>Please enter your credentials below to access the administration panel for Tavrix</source>
        <translation>Adaugă datele tale pentru a accesa panoul de administrare Tavrix</translation>
    </message>
    <message id="password">
        <source>Password</source>
        <translation>Parolă</translation>
    </message>
    <message id="forgot_password">
        <source>Forgot password?</source>
        <translation>Ai uitat parola?</translation>
    </message>
    <message id="press_here">
        <source>Press here</source>
        <translation>Apasă aici</translation>
    </message>
    <message id="sign_in">
        <source>Sign in</source>
        <translation>Autentificare</translation>
    </message>
    <!-- Dashboard and navigation menu -->
    <message id="mobile_view_use_mobile_app">
        <source>If you want to use the admin dashboard in mobile or tablet view please use the mobile app.</source>
        <translation>Dacă vrei să folosești panoul de administrare pe mobil sau pe tabletă, te rugăm să folosești aplicația mobilă.</translation>
    </message>
    <message id="account_not_validated_yet">
        <source>Your account is not valid yet, please wait to be validated by an app admin</source>
        <translation>Contul tău nu este încă validat, te rugăm să aștepți să fie validat de un administrator al aplicației</translation>
    </message>
    <message id="administration">
        <source>Administration</source>
        <translation>Administrare</translation>
    </message>
    <message id="dashboard">
        <source>Dashboard</source>
        <translation>Dashboard</translation>
    </message>
    <message id="members">
        <source>Members</source>
        <translation>Membri</translation>
    </message>
    <message id="sales">
        <source>Sales</source>
        <translation>Vânzări</translation>
    </message>
    <message id="invoices">
        <source>Invoices</source>
        <translation>Facturi</translation>
    </message>
    <message id="inventory">
        <source>Inventory</source>
        <translation>Inventar</translation>
    </message>
    <message id="point_of_sale">
        <source>Point of sale</source>
        <translation>Punct de vânzare</translation>
    </message>
    <message id="new_version_available">
        <source>New version available</source>
        <translation>Versiune nouă disponibilă</translation>
    </message>
    <message id="installing_update">
        <source>Installing update...</source>
        <translation>Se instalează actualizarea...</translation>
    </message>
    <message id="download_new_version">
        <source>Download the new version</source>
        <translation>Descarcă noua versiune</translation>
    </message>
    <!-- Profile -->
    <message id="name">
        <source>Name</source>
        <translation>Nume</translation>
    </message>
    <message id="cancel">
        <source>Cancel</source>
        <translation>Anulează</translation>
    </message>
    <message id="phone_number">
        <source>Phone number</source>
        <translation>Număr de telefon</translation>
    </message>
    <message id="city">
        <source>City</source>
        <translation>Oraș</translation>
    </message>
    <message id="date_of_birth">
        <source>Date of birth</source>
        <translation>Data nașterii</translation>
    </message>
    <message id="log_out_confirmation">
        <source>Are you sure you want to log out?</source>
        <translation>Ești sigur că vrei să te deconectezi?</translation>
    </message>
    <message id="confirm">
        <source>Confirm</source>
        <translation>Confirmă</translation>
    </message>
    <message id="settings">
        <source>Settings</source>
        <translation>Setări</translation>
    </message>
    <message id="privacy_and_policy">
        <source>Privacy and Policy</source>
        <translation>Politica de confidențialitate</translation>
    </message>
    <message id="services">
        <source>Services</source>
        <translation>Servicii</translation>
    </message>
    <message id="log_out">
        <source>Log out</source>
        <translation>Deconectare</translation>
    </message>
    <message id="preferences">
        <source>Preferences</source>
        <translation>Preferințe</translation>
    </message>
    <message id="language">
        <source>Language</source>
        <translation>Limbă</translation>
    </message>
    <message id="select_gym">
        <source>Select Gym</source>
        <translation>Selectează sala</translation>
    </message>
    <!-- Home page -->
    <message id="add_member_description">
        <source>Grow your business by adding new members. Please use the same email that user used to create an account</source>
        <translation>Dezvoltă-ți afacerea adăugând membri noi. Te rugăm să folosești același email cu care utilizatorul și-a creat contul</translation>
    </message>
    <message id="add_member">
        <source>Add member</source>
        <translation>Adaugă membru</translation>
    </message>
    <message id="active_members_in_last_hour">
        <source>active members in last hour</source>
        <translation>membri activi în ultima oră</translation>
    </message>
    <message id="news">
        <source>News</source>
        <translation>Știri</translation>
    </message>
    <message id="subscriptions">
        <source>Subscriptions</source>
        <translation>Abonamente</translation>
    </message>
    <message id="access_history">
        <source>Access history</source>
        <translation>Istoric acces</translation>
    </message>
    <!-- News feed -->
    <message id="write_your_post_here">
        <source>Write your post here...</source>
        <translation>Scrie postarea aici...</translation>
    </message>
    <message id="edit">
        <source>Edit</source>
        <translation>Editează</translation>
    </message>
    <message id="create_post">
        <source>Create post</source>
        <translation>Creează o postare</translation>
    </message>
    <message id="gym_news">
        <source>Gym news</source>
        <translation>Noutățile sălii</translation>
    </message>
    <message id="no_news_on_feed">
        <source>Currently you don't have news on your feed.
Please come back later.</source>
        <translation>În prezent nu ai știri în flux.
Te rugăm să revii mai târziu.</translation>
    </message>
    <message id="delete">
        <source>Delete</source>
        <translation>Șterge</translation>
    </message>
    <message id="delete_post_confirmation">
        <source>Are you sure you want to delete this post?</source>
        <translation>Ești sigur că vrei să ștergi această postare?</translation>
    </message>
    <!-- Subscription plans -->
    <message id="price">
        <source>Price</source>
        <translation>Preț</translation>
    </message>
    <message id="price_pattern_hint">
        <source>You should follow these examples-&gt; 100 RON or 25.5 RON</source>
        <translation>Ar trebui să urmezi aceste exemple -&gt; 100 RON sau 25.5 RON</translation>
    </message>
    <message id="inventory_price_at_most">
        <source>The price can be at most %1.</source>
        <translation>Prețul poate fi cel mult %1.</translation>
    </message>
    <message id="inventory_quantity_at_most">
        <source>The quantity can be at most %1.</source>
        <translation>Cantitatea poate fi cel mult %1.</translation>
    </message>
    <message id="inventory_quantity_whole_number">
        <source>The quantity must be a whole number, for example 12.</source>
        <translation>Cantitatea trebuie să fie un număr întreg, de exemplu 12.</translation>
    </message>
    <message id="inventory_quantity_not_negative">
        <source>The quantity cannot be negative.</source>
        <translation>Cantitatea nu poate fi negativă.</translation>
    </message>
    <message id="text_too_long">
        <source>Use at most %1 characters.</source>
        <translation>Folosește cel mult %1 caractere.</translation>
    </message>
    <message id="amount_too_long">
        <source>Use at most %1 digits before the decimal point.</source>
        <translation>Folosește cel mult %1 cifre înaintea punctului zecimal.</translation>
    </message>
    <message id="number_not_negative">
        <source>Use a number of 0 or more.</source>
        <translation>Folosește un număr de 0 sau mai mare.</translation>
    </message>
    <message id="post_too_long_message">
        <source>A post holds at most %1 characters.</source>
        <translation>O postare are cel mult %1 caractere.</translation>
    </message>
    <message id="gym_has_no_room_message">
        <source>The gym has no room for this: delete old posts or plans first.</source>
        <translation>Sala nu mai are loc pentru aceasta: șterge mai întâi postări sau abonamente vechi.</translation>
    </message>
    <message id="remove">
        <source>Remove</source>
        <translation>Elimină</translation>
    </message>
    <message id="title">
        <source>Title</source>
        <translation>Titlu</translation>
    </message>
    <message id="restricted_start_hour">
        <source>Restricted start hour</source>
        <translation>Ora de început restricționată</translation>
    </message>
    <message id="restricted_end_hour">
        <source>Restricted end hour</source>
        <translation>Ora de sfârșit restricționată</translation>
    </message>
    <message id="number_of_sessions">
        <source>Number of sessions</source>
        <translation>Număr de sesiuni</translation>
    </message>
    <message id="period">
        <source>Period</source>
        <translation>Perioadă</translation>
    </message>
    <message id="max_age_limit">
        <source>Max age limit</source>
        <translation>Limită de vârstă maximă</translation>
    </message>
    <message id="minimum_age_limit">
        <source>Minimum age limit</source>
        <translation>Limită minimă de vârstă</translation>
    </message>
    <message id="require_partner">
        <source>Require partner</source>
        <translation>Necesită partener</translation>
    </message>
    <message id="require_child">
        <source>Require child</source>
        <translation>Necesită copil</translation>
    </message>
    <message id="disable_general_access">
        <source>Disable general access</source>
        <translation>Dezactivează accesul general</translation>
    </message>
    <message id="enable_recurring_on_card_payments">
        <source>Enable recurring on card payments</source>
        <translation>Activează plata recurentă cu cardul</translation>
    </message>
    <message id="level_two_of_access">
        <source>Level two of access</source>
        <translation>Nivelul doi de acces</translation>
    </message>
    <message id="classic_discount">
        <source>Classic discount</source>
        <translation>Reducere clasică</translation>
    </message>
    <message id="classic_recurring">
        <source>Classic recurring</source>
        <translation>Reducere recurentă clasică</translation>
    </message>
    <message id="discount_applied_once_note">
        <source>Note that this discount will be applied only once after the payment period is fulfilled.</source>
        <translation>Reține că această reducere se va aplica o singură dată, după încheierea perioadei de plată.</translation>
    </message>
    <message id="apply_after_this_period">
        <source>Apply after this period</source>
        <translation>Aplică după această perioadă</translation>
    </message>
    <message id="enable_subscription_only_for_this_gym">
        <source>Enable subscription only for this gym</source>
        <translation>Activează abonamentul doar pentru această sală</translation>
    </message>
    <message id="add_subscription">
        <source>Add subscription</source>
        <translation>Adaugă abonament</translation>
    </message>
    <message id="delete_subscription_type_confirmation">
        <source>Are you sure you want to delete this subscription type?</source>
        <translation>Ești sigur că vrei să ștergi acest tip de abonament?</translation>
    </message>
    <message id="subscription_type_unchanged">
        <source>You need to change something in this subscription type in order to edit it.</source>
        <translation>Trebuie să schimbi ceva în acest tip de abonament pentru a-l edita.</translation>
    </message>
    <message id="discount_higher_than_full_price">
        <source>The discount is higher than the full price</source>
        <translation>Discountul este mai mare decât prețul întreg</translation>
    </message>
    <message id="hour_pattern_hint">
        <source>You should follow the pattern -&gt; 15:30</source>
        <translation>Trebuie să urmezi modelul -&gt; 15:30</translation>
    </message>
    <message id="subscription_types">
        <source>Subscription types</source>
        <translation>Tipuri de abonamente</translation>
    </message>
    <message id="no_subscriptions_stored">
        <source>You don't have any subscriptions stored.
Create a new subscription now.
</source>
        <translation>Nu ai niciun abonament stocat.
Creează un abonament nou acum.</translation>
    </message>
    <message id="access">
        <source>Access</source>
        <translation>Acces</translation>
    </message>
    <message id="age_restriction">
        <source>Age restriction</source>
        <translation>Limită de vârstă</translation>
    </message>
    <message id="full_time">
        <source>Full time</source>
        <translation>Program complet</translation>
    </message>
    <message id="limited_access">
        <source>Limited access</source>
        <translation>Acces limitat</translation>
    </message>
    <message id="discount">
        <source>Discount</source>
        <translation>Reducere</translation>
    </message>
    <!-- Member register and member details -->
    <message id="address">
        <source>Address</source>
        <translation>Adresă</translation>
    </message>
    <message id="job">
        <source>Job</source>
        <translation>Ocupație</translation>
    </message>
    <message id="last_check_in">
        <source>Last check in</source>
        <translation>Ultimul check-in</translation>
    </message>
    <message id="date_of_registration">
        <source>Date of registration</source>
        <translation>Data înregistrării</translation>
    </message>
    <message id="partner_email">
        <source>Partner email</source>
        <translation>Email partener</translation>
    </message>
    <message id="children">
        <source>Children</source>
        <translation>Copii</translation>
    </message>
    <message id="send_email">
        <source>Send email</source>
        <translation>Trimite email</translation>
    </message>
    <message id="bulk_email_to_inactive_members_description">
        <source>Send a bulk email to inactive members from this gym.</source>
        <translation>Trimite un email în masă membrilor inactivi ai acestei săli.</translation>
    </message>
    <message id="content">
        <source>Content</source>
        <translation>Conținut</translation>
    </message>
    <message id="gym_access">
        <source>Gym access</source>
        <translation>Access în sală</translation>
    </message>
    <message id="members_list">
        <source>Members list</source>
        <translation>Lista membrilor</translation>
    </message>
    <message id="statistics">
        <source>Statistics</source>
        <translation>Statistici</translation>
    </message>
    <message id="cannot_find_members">
        <source>Cannot find members</source>
        <translation>Nu pot găsi membri</translation>
    </message>
    <message id="user_details">
        <source>User details</source>
        <translation>Detalii utilizator</translation>
    </message>
    <message id="payments">
        <source>Payments</source>
        <translation>Plăți</translation>
    </message>
    <message id="remove_member">
        <source>Remove Member</source>
        <translation>Elimină membru</translation>
    </message>
    <message id="paid_until">
        <source>Paid until</source>
        <translation>Plătit până la</translation>
    </message>
    <message id="payment_overdue_for_member">
        <source>Payment is overdue for this member.</source>
        <translation>Plata este întârziată pentru acest membru.</translation>
    </message>
    <message id="notice">
        <source>Notice</source>
        <translation>Notificare</translation>
    </message>
    <message id="member_still_has_valid_subscription">
        <source>This member still have a valid subscription.
Please update after it's expired.</source>
        <translation>Acest membru are încă un abonament valid.
Te rugăm să actualizezi după expirare.</translation>
    </message>
    <message id="change_anyway">
        <source>Change anyway</source>
        <translation>Schimbă oricum</translation>
    </message>
    <message id="delete_member_confirmation">
        <source>Are you sure you want to delete this member?</source>
        <translation>Ești sigur că vrei să ștergi acest membru?</translation>
    </message>
    <message id="subscription">
        <source>Subscription</source>
        <translation>Abonament</translation>
    </message>
    <message id="payment_history">
        <source>Payment history</source>
        <translation>Istoric plăți</translation>
    </message>
    <message id="show_less">
        <source>Show less</source>
        <translation>Arată mai puțin</translation>
    </message>
    <message id="show_more">
        <source>Show more</source>
        <translation>Arată mai mult</translation>
    </message>
    <message id="payment_date">
        <source>Payment date</source>
        <translation>Data plății</translation>
    </message>
    <message id="place_of_payment">
        <source>Place of payment</source>
        <translation>Locul plății</translation>
    </message>
    <message id="type_of_payment">
        <source>Type of payment</source>
        <translation>Tip de plată</translation>
    </message>
    <message id="no_expiring_subscriptions">
        <source>There are no expiring subscriptions to display right now.</source>
        <translation>Nu există abonamente pe cale de expirare de afișat momentan.</translation>
    </message>
    <message id="no_inactive_members">
        <source>There are no inactive members to display right now.</source>
        <translation>Nu există membri inactivi de afișat momentan.</translation>
    </message>
    <message id="upcoming_birthdays">
        <source>Upcoming birthdays</source>
        <translation>Zile de naștere viitoare</translation>
    </message>
    <message id="expiring_subscriptions">
        <source>Expiring subscriptions</source>
        <translation>Abonamente pe cale de expirare</translation>
    </message>
    <message id="active_members">
        <source>Active members</source>
        <translation>Membri activi</translation>
    </message>
    <message id="inactive_members">
        <source>Inactive members</source>
        <translation>Membri inactivi</translation>
    </message>
    <message id="best_selling_subscription_insight">
        <source>It seems that the $subscriptionTitle subscription is the best-selling one during this period, accounting for $percentage of the total active members.</source>
        <translation>Se pare că abonamentul $subscriptionTitle este cel mai bine vândut în această perioadă, reprezentând $percentage din totalul membrilor activi.</translation>
    </message>
    <message id="no_active_membership_statistics">
        <source>There are no active membership statistics to display right now.</source>
        <translation>Nu există statistici despre abonamentele active de afișat momentan.</translation>
    </message>
    <message id="chart_details">
        <source>Chart details</source>
        <translation>Detalii grafic</translation>
    </message>
    <message id="occurrence">
        <source>occurrence</source>
        <translation>apariție</translation>
    </message>
    <message id="occurrences">
        <source>occurrences</source>
        <translation>apariții</translation>
    </message>
    <message id="quick_summary">
        <source>Quick Summary</source>
        <translation>Sumar</translation>
    </message>
    <message id="number_of_members">
        <source>Number of members</source>
        <translation>Număr de membri</translation>
    </message>
    <message id="no_upcoming_birthdays">
        <source>There are no upcoming birthdays to display right now.</source>
        <translation>Nu există zile de naștere viitoare de afișat momentan.</translation>
    </message>
    <message id="members_count">
        <source>%1 Members</source>
        <translation>%1 Membri</translation>
    </message>
    <!-- A member's gym access -->
    <message id="gym_access_description">
        <source>Use this section to check in the member and manage session adjustments when needed.</source>
        <translation>Folosește această secțiune pentru check-in-ul membrului și pentru ajustarea ședințelor când este nevoie.</translation>
    </message>
    <message id="user_checked_in">
        <source>User checked in</source>
        <translation>Utilizatorul a efectuat check-in-ul</translation>
    </message>
    <message id="check_in_user">
        <source>Check in user</source>
        <translation>Check in manual</translation>
    </message>
    <message id="adjust_sessions">
        <source>Adjust Sessions</source>
        <translation>Ajustează ședințele</translation>
    </message>
    <message id="current_user_sessions">
        <source>Current user sessions</source>
        <translation>Ședințele utilizatorului curent</translation>
    </message>
    <message id="remove_sessions_question">
        <source>Do you want to remove sessions?</source>
        <translation>Vrei să elimini ședințe?</translation>
    </message>
    <message id="remove_sessions">
        <source>Remove sessions</source>
        <translation>Elimină ședințe</translation>
    </message>
    <message id="add_sessions">
        <source>Add sessions</source>
        <translation>Adaugă ședințe</translation>
    </message>
    <!-- A member's payment -->
    <message id="extend_current_payment">
        <source>Extend current payment</source>
        <translation>Extinde plata curentă</translation>
    </message>
    <message id="select_period_warning">
        <source>Please make sure you select the period.</source>
        <translation>Te rugăm să te asiguri că ai selectat perioada.</translation>
    </message>
    <message id="subscription_requires_partner_or_child">
        <source>It seems that this subscription requires a partner email or a child name, please return to the user details and update the respective section.</source>
        <translation>Se pare că acest abonament necesită un email de partener sau un nume de copil, te rog să te întorci la detaliile utilizatorului și să actualizezi secțiunea respectivă.</translation>
    </message>
    <!-- A member's access history -->
    <message id="no_member_check_ins">
        <source>This user doesn't have any check-ins right now. Please check back later</source>
        <translation>Acest utilizator nu are niciun check-in momentan. Te rugăm să revii mai târziu</translation>
    </message>
    <!-- Check-ins of the day and access history by day -->
    <message id="access_history_search_description">
        <source>This section can be used to search in gym access history. Please make sure you select the date below</source>
        <translation>Această secțiune poate fi folosită pentru a căuta în istoricul accesului la sală. Asigurați-vă că selectați data de mai jos</translation>
    </message>
    <message id="date">
        <source>Date</source>
        <translation>Dată</translation>
    </message>
    <message id="select_date">
        <source>Select date</source>
        <translation>Selectați data</translation>
    </message>
    <message id="no_matching_data">
        <source>There's no matching data</source>
        <translation>Nu există date care să corespundă</translation>
    </message>
    <message id="feature_disabled_by_main_administrator">
        <source>This feature is disabled for you by the main administrator</source>
        <translation>Această funcționalitate este dezactivată pentru tine de către administratorul principal</translation>
    </message>
    <message id="no_user_checked_in_today">
        <source>There's no user checked in today.</source>
        <translation>Nu ai niciun utilizator înregistrat astăzi.</translation>
    </message>
    <message id="active_users_today">
        <source>Active users today</source>
        <translation>Utilizatori activi astăzi</translation>
    </message>
    <!-- Sales history and statistics -->
    <message id="quantity">
        <source>Quantity</source>
        <translation>Cantitate</translation>
    </message>
    <message id="previous">
        <source>Previous</source>
        <translation>Anterior</translation>
    </message>
    <message id="next">
        <source>Next</source>
        <translation>Următorul</translation>
    </message>
    <message id="cash">
        <source>Cash</source>
        <translation>Cash</translation>
    </message>
    <message id="card">
        <source>Card</source>
        <translation>Card</translation>
    </message>
    <message id="other">
        <source>Other</source>
        <translation>Altele</translation>
    </message>
    <message id="feature_disabled_for_account">
        <source>This feature is disabled for your account</source>
        <translation>Această funcționalitate este dezactivată pentru contul dvs.</translation>
    </message>
    <message id="all_days">
        <source>All days</source>
        <translation>Toate zilele</translation>
    </message>
    <message id="transactions">
        <source>Transactions</source>
        <translation>Tranzacții</translation>
    </message>
    <message id="all">
        <source>All</source>
        <translation>Toate</translation>
    </message>
    <message id="of">
        <source>of</source>
        <translation>din</translation>
    </message>
    <message id="search_by_customer_or_subscription">
        <source>Search by customer or subscription...</source>
        <translation>Caută după client sau abonament...</translation>
    </message>
    <message id="amount">
        <source>Amount</source>
        <translation>Sumă</translation>
    </message>
    <message id="sales_total">
        <source>Sales total</source>
        <translation>Total vânzări</translation>
    </message>
    <message id="card_sales">
        <source>Card sales</source>
        <translation>Vânzări cu cardul</translation>
    </message>
    <message id="cash_sales">
        <source>Cash sales</source>
        <translation>Vânzări în numerar</translation>
    </message>
    <message id="other_sales">
        <source>Other sales</source>
        <translation>Alte vânzări</translation>
    </message>
    <message id="no_sales">
        <source>Currently you don't have any sales.
Please come back later.</source>
        <translation>În prezent, nu ai nicio vânzare.
Te rugăm să revii mai târziu.</translation>
    </message>
    <message id="sales_analytics">
        <source>Sales Analytics</source>
        <translation>Analiză vânzări</translation>
    </message>
    <message id="track_subscription_sales_and_payment_methods">
        <source>Track subscription sales and payment methods</source>
        <translation>Urmărește vânzările de abonamente și metodele de plată</translation>
    </message>
    <message id="top_selling">
        <source>Top Selling</source>
        <translation>Top vânzări</translation>
    </message>
    <message id="is_leading_with">
        <source> is leading with </source>
        <translation> conduce cu </translation>
    </message>
    <message id="sales_this_month">
        <source> sales this month</source>
        <translation> vânzări luna aceasta</translation>
    </message>
    <!-- Point of sale -->
    <message id="product_name">
        <source>Product name</source>
        <translation>Nume produs</translation>
    </message>
    <message id="no_products_yet">
        <source>You don't have any products yet. Please add products using 'Add product' section.</source>
        <translation>Nu ai niciun produs încă. Te rog să adaugi produse folosind secțiunea 'Adaugă produs'.</translation>
    </message>
    <message id="cart">
        <source>Cart</source>
        <translation>Coș</translation>
    </message>
    <message id="total">
        <source>Total</source>
        <translation>Total</translation>
    </message>
    <message id="cart_is_empty">
        <source>Cart is empty</source>
        <translation>Coșul este gol</translation>
    </message>
    <message id="add_products_to_get_started">
        <source>Add products to get started</source>
        <translation>Adaugă produse pentru a începe</translation>
    </message>
    <message id="receipt_not_prepared_message">
        <source>The receipt could not be written, so the sale was not stored. Check the receipt folder and press the payment button again.</source>
        <translation>Bonul nu a putut fi scris, așa că vânzarea nu a fost salvată. Verifică folderul bonurilor și apasă din nou butonul de plată.</translation>
    </message>
    <message id="receipt_not_written_message">
        <source>The sale is stored. Its receipt is kept and goes to the cash register by itself once the receipt folder takes it, so do not ring the sale up by hand.</source>
        <translation>Vânzarea a fost salvată. Bonul ei este păstrat și ajunge singur la casa de marcat imediat ce folderul bonurilor îl primește, așa că nu înregistra manual vânzarea în casa de marcat.</translation>
    </message>
    <message id="receipts_waiting_elsewhere_message">
        <source>Receipts of stored sales wait in %1 until the receipt folder they were made for takes them again. They then go to the cash register by themselves, so do not ring those sales up by hand.</source>
        <translation>Bonurile unor vânzări salvate așteaptă în %1 până când folderul bonurilor pentru care au fost făcute le primește din nou. Apoi ajung singure la casa de marcat, așa că nu înregistra manual aceste vânzări.</translation>
    </message>
    <message id="receipts_waiting_banner">
        <source>Receipts waiting for the cash register: %1. They go to it by themselves as soon as the receipt folder takes them, so do not ring those sales up by hand.</source>
        <translation>Bonuri care așteaptă casa de marcat: %1. Ajung singure la casa de marcat imediat ce folderul bonurilor le primește, așa că nu înregistra manual aceste vânzări.</translation>
    </message>
    <message id="sale_not_stored_message">
        <source>The sale was not stored. Check the connection and press the payment button again.</source>
        <translation>Vânzarea nu a fost salvată. Verifică conexiunea și apasă din nou butonul de plată.</translation>
    </message>
    <!-- Inventory -->
    <message id="vat_group">
        <source>VAT group</source>
        <translation>Cota TVA</translation>
    </message>
    <message id="add_product">
        <source>Add product</source>
        <translation>Adaugă produs</translation>
    </message>
    <message id="no_vat">
        <source>No VAT</source>
        <translation>Fără TVA</translation>
    </message>
    <message id="delete_product_confirmation">
        <source>Are you sure you want to delete this product?</source>
        <translation>Ești sigur că vrei să ștergi acest produs?</translation>
    </message>
    <message id="total_products">
        <source>Total products</source>
        <translation>Total produse</translation>
    </message>
    <message id="low_stock">
        <source>Low stock</source>
        <translation>Stoc redus</translation>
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
        <translation>Stocul s-a schimbat la altă casă: acum este %1. Verifică numărătoarea și salvează din nou.</translation>
    </message>
    <!-- Invoices -->
    <message id="digital_certificate">
        <source>Digital Certificate</source>
        <translation>Certificat digital</translation>
    </message>
    <message id="connected">
        <source>Connected</source>
        <translation>Conectat</translation>
    </message>
    <message id="not_connected">
        <source>Not connected</source>
        <translation>Neconectat</translation>
    </message>
    <message id="no_invoices">
        <source>Currently you don't have any invoices. Please come back later</source>
        <translation>În prezent nu aveți nicio factură. Vă rugăm să reveniți mai târziu</translation>
    </message>
    <message id="spv_status">
        <source>SPV status</source>
        <translation>SPV status</translation>
    </message>
    <message id="invoice_sent_successfully">
        <source>Invoice sent successfully</source>
        <translation>Factura a fost trimisă cu succes</translation>
    </message>
    <message id="invoice_not_sent">
        <source>Invoice not sent</source>
        <translation>Factura nu a fost trimisă</translation>
    </message>
    <message id="download_pdf">
        <source>Download PDF</source>
        <translation>Descarcă PDF</translation>
    </message>
    <message id="select_invoice_to_view_details">
        <source>Select an invoice to view details</source>
        <translation>Selectează o factură pentru a vedea detaliile</translation>
    </message>
    <message id="send_to_spv">
        <source>Send to SPV</source>
        <translation>Emite în SPV</translation>
    </message>
    <message id="filter_sales_by_days">
        <source>Filter sales by days</source>
        <translation>Filtrați vânzările după zile</translation>
    </message>
    <message id="select">
        <source>Select</source>
        <translation>Selectează</translation>
    </message>
    <message id="cancel_invoice_download_confirmation">
        <source>Are you sure you want to cancel downloading the selected invoices?</source>
        <translation>Ești sigur că vrei să anulezi descărcarea facturilor selectate?</translation>
    </message>
    <message id="anaf_index_value">
        <source>ANAF index - %1</source>
        <translation>ANAF index - %1</translation>
    </message>
    <message id="invoice_sent_to_spv_on">
        <source>%1 - Invoice sent to SPV</source>
        <translation>%1 - Factura a fost trimisă în SPV</translation>
    </message>
    <message id="invoices_selected_count">
        <source>%1 invoices selected</source>
        <translation>%1 facturi selectate</translation>
    </message>
    <message id="sessions_at_most">
        <source>At most %1 sessions.</source>
        <translation>Cel mult %1 sesiuni.</translation>
    </message>
    <message id="choose_invoices_folder">
        <source>Choose a folder for the invoices</source>
        <translation>Alegeți un folder pentru facturi</translation>
    </message>
    <message id="folder_above">
        <source>Folder above</source>
        <translation>Folderul părinte</translation>
    </message>
    <message id="folder_has_no_subfolders">
        <source>This folder has no sub-folders.</source>
        <translation>Acest folder nu are subfoldere.</translation>
    </message>
    <message id="no_folder_at_path">
        <source>There is no folder at this path.</source>
        <translation>Nu există niciun folder la această cale.</translation>
    </message>
    <message id="open_folder">
        <source>Open</source>
        <translation>Deschide</translation>
    </message>
    <!-- Templates: %1 (and %2) are filled in by the view, in each language's order -->
    <message id="character_count">
        <source>%1 / %2 characters</source>
        <translation>%1 / %2 caractere</translation>
    </message>
    <message id="apply_discount_of">
        <source>Apply discount of %1</source>
        <translation>Aplică reducere de %1</translation>
    </message>
    <message id="discount_applied_after_period">
        <source>%1 applied after %2</source>
        <translation>%1 aplicat după %2</translation>
    </message>
    <message id="price_each">
        <source>%1 each</source>
        <translation>%1 buc</translation>
    </message>
    <message id="subscription_period_days">
        <source>%1 days</source>
        <translation>%1 zile</translation>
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
