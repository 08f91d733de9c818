<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="en">
<!-- The catalogue of every interface text. Ids are looked up with qsTrId() in QML and
     qtTrId() in C++; each id names its English wording, grouped by the area that shows it
     first. The hu and ro files hold exactly the same ids. -->
<context>
    <name></name>
    <!-- Named keys: read by controllers and data sources through AppLocalizations -->
    <message id="check_your_email">
        <source>Check your email</source>
        <translation>Check your email</translation>
    </message>
    <message id="day_text">
        <source>day</source>
        <translation>day</translation>
    </message>
    <message id="error_text">
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message id="error_updating_sessions">
        <source>There was an error trying to adjust the user session!</source>
        <translation>There was an error trying to adjust the user session!</translation>
    </message>
    <message id="great_text">
        <source>Great</source>
        <translation>Great</translation>
    </message>
    <message id="language_english_text">
        <source>English</source>
        <translation>English</translation>
    </message>
    <message id="language_hungarian_text">
        <source>Hungarian</source>
        <translation>Hungarian</translation>
    </message>
    <message id="language_romanian_text">
        <source>Romanian</source>
        <translation>Romanian</translation>
    </message>
    <message id="member_cache_not_saved_message">
        <source>The member list could not be saved on this computer, perhaps because the disk is full. The members are loaded from the internet until it can be saved again.</source>
        <translation>The member list could not be saved on this computer, perhaps because the disk is full. The members are loaded from the internet until it can be saved again.</translation>
    </message>
    <message id="months_text">
        <source>months</source>
        <translation>months</translation>
    </message>
    <message id="out_of_signal_message">
        <source>Seems like you're out of internet connection. Please try to reestablish your internet connection or come back later</source>
        <translation>Seems like you're out of internet connection. Please try to reestablish your internet connection or come back later</translation>
    </message>
    <message id="profile_updated_successfully_text">
        <source>Profile updated successfully</source>
        <translation>Profile updated successfully</translation>
    </message>
    <message id="fewer_sessions_left">
        <source>Fewer sessions were left than shown, so not all could be removed. The member now has %1 sessions.</source>
        <translation>Fewer sessions were left than shown, so not all could be removed. The member now has %1 sessions.</translation>
    </message>
    <message id="remove_more_sessions">
        <source>You tried to remove more sessions than available for this user</source>
        <translation>You tried to remove more sessions than available for this user</translation>
    </message>
    <message id="send_email_error_message">
        <source>The email could not be sent. Please try again.</source>
        <translation>The email could not be sent. Please try again.</translation>
    </message>
    <message id="send_email_success_message">
        <source>The email was sent successfully.</source>
        <translation>The email was sent successfully.</translation>
    </message>
    <message id="something_went_wrong">
        <source>Something went wrong</source>
        <translation>Something went wrong</translation>
    </message>
    <message id="success_text">
        <source>Success</source>
        <translation>Success</translation>
    </message>
    <message id="update_failed_message">
        <source>The installer could not be downloaded or started.</source>
        <translation>The installer could not be downloaded or started.</translation>
    </message>
    <message id="update_failed_title">
        <source>Update failed</source>
        <translation>Update failed</translation>
    </message>
    <message id="update_text">
        <source>Update</source>
        <translation>Update</translation>
    </message>
    <message id="update_unavailable_message">
        <source>Installer URL is missing.</source>
        <translation>Installer URL is missing.</translation>
    </message>
    <message id="update_unavailable_title">
        <source>Update unavailable</source>
        <translation>Update unavailable</translation>
    </message>
    <message id="updated_user_sessions">
        <source>Updated user sessions!</source>
        <translation>Updated user sessions!</translation>
    </message>
    <message id="user_already_registered">
        <source>This user is already a member of this gym</source>
        <translation>This user is already a member of this gym</translation>
    </message>
    <message id="user_not_found">
        <source>User not found</source>
        <translation>User not found</translation>
    </message>
    <message id="user_subscribed_to_gym">
        <source>User was subscribed to gym</source>
        <translation>User was subscribed to gym</translation>
    </message>
    <message id="warning">
        <source>Warning</source>
        <translation>Warning</translation>
    </message>
    <message id="weeks_text">
        <source>weeks</source>
        <translation>weeks</translation>
    </message>
    <message id="wrong_password_message">
        <source>Wrong password</source>
        <translation>Wrong password</translation>
    </message>
    <message id="january">
        <source>January</source>
        <translation>January</translation>
    </message>
    <message id="february">
        <source>February</source>
        <translation>February</translation>
    </message>
    <message id="march">
        <source>March</source>
        <translation>March</translation>
    </message>
    <message id="april">
        <source>April</source>
        <translation>April</translation>
    </message>
    <message id="may">
        <source>May</source>
        <translation>May</translation>
    </message>
    <message id="june">
        <source>June</source>
        <translation>June</translation>
    </message>
    <message id="july">
        <source>July</source>
        <translation>July</translation>
    </message>
    <message id="august">
        <source>August</source>
        <translation>August</translation>
    </message>
    <message id="september">
        <source>September</source>
        <translation>September</translation>
    </message>
    <message id="october">
        <source>October</source>
        <translation>October</translation>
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
        <translation>Search</translation>
    </message>
    <message id="generic_error_message">
        <source>Something went wrong. Try again in a moment</source>
        <translation>Something went wrong. Try again in a moment</translation>
    </message>
    <message id="error_page_come_back_later">
        <source>Please come back later, or try to refresh the page
 by pressing the button below</source>
        <translation>Please come back later, or try to refresh the page
 by pressing the button below</translation>
    </message>
    <message id="try_again">
        <source>Try again</source>
        <translation>Try again</translation>
    </message>
    <message id="phone_number_required">
        <source>Required phone number.</source>
        <translation>Required phone number.</translation>
    </message>
    <message id="phone_number_invalid">
        <source>Invalid phone number.</source>
        <translation>Invalid phone number.</translation>
    </message>
    <message id="no_countries_found">
        <source>No countries found</source>
        <translation>No countries found</translation>
    </message>
    <message id="back">
        <source>Back</source>
        <translation>Back</translation>
    </message>
    <message id="options">
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message id="startup_failed_title">
        <source>Tavrix Admin cannot start</source>
        <translation>Tavrix Admin cannot start</translation>
    </message>
    <message id="startup_failed_folders">
        <source>These folders cannot be written:</source>
        <translation>These folders cannot be written:</translation>
    </message>
    <message id="startup_failed_member_cache">
        <source>Member cache</source>
        <translation>Member cache</translation>
    </message>
    <message id="startup_failed_local_services">
        <source>Local services' data</source>
        <translation>Local services' data</translation>
    </message>
    <message id="startup_failed_hint">
        <source>Make sure your user account may write to them, then start Tavrix Admin again.</source>
        <translation>Make sure your user account may write to them, then start Tavrix Admin again.</translation>
    </message>
    <!-- Sign-in and password reset -->
    <message id="reset_your_password">
        <source>Reset your password </source>
        <translation>Reset your password </translation>
    </message>
    <message id="reset_password_account_email_notice">
        <source>Notice, the email should be the one associated with your account.</source>
        <translation>Notice, the email should be the one associated with your account.</translation>
    </message>
    <message id="reset_password_email_info">
        <source>We'll send you an email to reset your password.</source>
        <translation>We'll send you an email to reset your password.</translation>
    </message>
    <message id="continue">
        <source>Continue</source>
        <translation>Continue</translation>
    </message>
    <message id="sign_in_credentials_prompt">
        <source>Please enter your credentials below to access the administration panel for Tavrix</source>
        <translation>Please enter your credentials below to access the administration panel for Tavrix</translation>
    </message>
    <message id="password">
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message id="forgot_password">
        <source>Forgot password?</source>
        <translation>Forgot password?</translation>
    </message>
    <message id="press_here">
        <source>Press here</source>
        <translation>Press here</translation>
    </message>
    <message id="sign_in">
        <source>Sign in</source>
        <translation>Sign in</translation>
    </message>
    <!-- Dashboard and navigation menu -->
    <message id="mobile_view_use_mobile_app">
        <source>If you want to use the admin dashboard in mobile or tablet view please use the mobile app.</source>
        <translation>If you want to use the admin dashboard in mobile or tablet view please use the mobile app.</translation>
    </message>
    <message id="account_not_validated_yet">
        <source>Your account is not valid yet, please wait to be validated by an app admin</source>
        <translation>Your account is not valid yet, please wait to be validated by an app admin</translation>
    </message>
    <message id="administration">
        <source>Administration</source>
        <translation>Administration</translation>
    </message>
    <message id="dashboard">
        <source>Dashboard</source>
        <translation>Dashboard</translation>
    </message>
    <message id="members">
        <source>Members</source>
        <translation>Members</translation>
    </message>
    <message id="sales">
        <source>Sales</source>
        <translation>Sales</translation>
    </message>
    <message id="invoices">
        <source>Invoices</source>
        <translation>Invoices</translation>
    </message>
    <message id="inventory">
        <source>Inventory</source>
        <translation>Inventory</translation>
    </message>
    <message id="point_of_sale">
        <source>Point of sale</source>
        <translation>Point of sale</translation>
    </message>
    <message id="new_version_available">
        <source>New version available</source>
        <translation>New version available</translation>
    </message>
    <message id="installing_update">
        <source>Installing update...</source>
        <translation>Installing update...</translation>
    </message>
    <message id="download_new_version">
        <source>Download the new version</source>
        <translation>Download the new version</translation>
    </message>
    <!-- Profile -->
    <message id="name">
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message id="cancel">
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message id="phone_number">
        <source>Phone number</source>
        <translation>Phone number</translation>
    </message>
    <message id="city">
        <source>City</source>
        <translation>City</translation>
    </message>
    <message id="date_of_birth">
        <source>Date of birth</source>
        <translation>Date of birth</translation>
    </message>
    <message id="log_out_confirmation">
        <source>Are you sure you want to log out?</source>
        <translation>Are you sure you want to log out?</translation>
    </message>
    <message id="confirm">
        <source>Confirm</source>
        <translation>Confirm</translation>
    </message>
    <message id="settings">
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message id="privacy_and_policy">
        <source>Privacy and Policy</source>
        <translation>Privacy and Policy</translation>
    </message>
    <message id="services">
        <source>Services</source>
        <translation>Services</translation>
    </message>
    <message id="log_out">
        <source>Log out</source>
        <translation>Log out</translation>
    </message>
    <message id="preferences">
        <source>Preferences</source>
        <translation>Preferences</translation>
    </message>
    <message id="language">
        <source>Language</source>
        <translation>Language</translation>
    </message>
    <message id="select_gym">
        <source>Select Gym</source>
        <translation>Select Gym</translation>
    </message>
    <!-- Home page -->
    <message id="add_member_description">
        <source>Grow your business by adding new members. Please use the same email that user used to create an account</source>
        <translation>Grow your business by adding new members. Please use the same email that user used to create an account</translation>
    </message>
    <message id="add_member">
        <source>Add member</source>
        <translation>Add member</translation>
    </message>
    <message id="active_members_in_last_hour">
        <source>active members in last hour</source>
        <translation>active members in last hour</translation>
    </message>
    <message id="news">
        <source>News</source>
        <translation>News</translation>
    </message>
    <message id="subscriptions">
        <source>Subscriptions</source>
        <translation>Subscriptions</translation>
    </message>
    <message id="access_history">
        <source>Access history</source>
        <translation>Access history</translation>
    </message>
    <!-- News feed -->
    <message id="write_your_post_here">
        <source>Write your post here...</source>
        <translation>Write your post here...</translation>
    </message>
    <message id="edit">
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message id="create_post">
        <source>Create post</source>
        <translation>Create post</translation>
    </message>
    <message id="gym_news">
        <source>Gym news</source>
        <translation>Gym news</translation>
    </message>
    <message id="no_news_on_feed">
        <source>Currently you don't have news on your feed.
Please come back later.</source>
        <translation>Currently you don't have news on your feed.
Please come back later.</translation>
    </message>
    <message id="delete">
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message id="delete_post_confirmation">
        <source>Are you sure you want to delete this post?</source>
        <translation>Are you sure you want to delete this post?</translation>
    </message>
    <!-- Subscription plans -->
    <message id="price">
        <source>Price</source>
        <translation>Price</translation>
    </message>
    <message id="price_pattern_hint">
        <source>You should follow these examples-&gt; 100 RON or 25.5 RON</source>
        <translation>You should follow these examples-&gt; 100 RON or 25.5 RON</translation>
    </message>
    <message id="inventory_price_at_most">
        <source>The price can be at most %1.</source>
        <translation>The price can be at most %1.</translation>
    </message>
    <message id="inventory_quantity_at_most">
        <source>The quantity can be at most %1.</source>
        <translation>The quantity can be at most %1.</translation>
    </message>
    <message id="inventory_quantity_whole_number">
        <source>The quantity must be a whole number, for example 12.</source>
        <translation>The quantity must be a whole number, for example 12.</translation>
    </message>
    <message id="inventory_quantity_not_negative">
        <source>The quantity cannot be negative.</source>
        <translation>The quantity cannot be negative.</translation>
    </message>
    <message id="text_too_long">
        <source>Use at most %1 characters.</source>
        <translation>Use at most %1 characters.</translation>
    </message>
    <message id="amount_too_long">
        <source>Use at most %1 digits before the decimal point.</source>
        <translation>Use at most %1 digits before the decimal point.</translation>
    </message>
    <message id="number_not_negative">
        <source>Use a number of 0 or more.</source>
        <translation>Use a number of 0 or more.</translation>
    </message>
    <message id="post_too_long_message">
        <source>A post holds at most %1 characters.</source>
        <translation>A post holds at most %1 characters.</translation>
    </message>
    <message id="gym_has_no_room_message">
        <source>The gym has no room for this: delete old posts or plans first.</source>
        <translation>The gym has no room for this: delete old posts or plans first.</translation>
    </message>
    <message id="remove">
        <source>Remove</source>
        <translation>Remove</translation>
    </message>
    <message id="title">
        <source>Title</source>
        <translation>Title</translation>
    </message>
    <message id="restricted_start_hour">
        <source>Restricted start hour</source>
        <translation>Restricted start hour</translation>
    </message>
    <message id="restricted_end_hour">
        <source>Restricted end hour</source>
        <translation>Restricted end hour</translation>
    </message>
    <message id="number_of_sessions">
        <source>Number of sessions</source>
        <translation>Number of sessions</translation>
    </message>
    <message id="period">
        <source>Period</source>
        <translation>Period</translation>
    </message>
    <message id="max_age_limit">
        <source>Max age limit</source>
        <translation>Max age limit</translation>
    </message>
    <message id="minimum_age_limit">
        <source>Minimum age limit</source>
        <translation>Minimum age limit</translation>
    </message>
    <message id="require_partner">
        <source>Require partner</source>
        <translation>Require partner</translation>
    </message>
    <message id="require_child">
        <source>Require child</source>
        <translation>Require child</translation>
    </message>
    <message id="disable_general_access">
        <source>Disable general access</source>
        <translation>Disable general access</translation>
    </message>
    <message id="enable_recurring_on_card_payments">
        <source>Enable recurring on card payments</source>
        <translation>Enable recurring on card payments</translation>
    </message>
    <message id="level_two_of_access">
        <source>Level two of access</source>
        <translation>Level two of access</translation>
    </message>
    <message id="classic_discount">
        <source>Classic discount</source>
        <translation>Classic discount</translation>
    </message>
    <message id="classic_recurring">
        <source>Classic recurring</source>
        <translation>Classic recurring</translation>
    </message>
    <message id="discount_applied_once_note">
        <source>Note that this discount will be applied only once after the payment period is fulfilled.</source>
        <translation>Note that this discount will be applied only once after the payment period is fulfilled.</translation>
    </message>
    <message id="apply_after_this_period">
        <source>Apply after this period</source>
        <translation>Apply after this period</translation>
    </message>
    <message id="enable_subscription_only_for_this_gym">
        <source>Enable subscription only for this gym</source>
        <translation>Enable subscription only for this gym</translation>
    </message>
    <message id="add_subscription">
        <source>Add subscription</source>
        <translation>Add subscription</translation>
    </message>
    <message id="delete_subscription_type_confirmation">
        <source>Are you sure you want to delete this subscription type?</source>
        <translation>Are you sure you want to delete this subscription type?</translation>
    </message>
    <message id="subscription_type_unchanged">
        <source>You need to change something in this subscription type in order to edit it.</source>
        <translation>You need to change something in this subscription type in order to edit it.</translation>
    </message>
    <message id="discount_higher_than_full_price">
        <source>The discount is higher than the full price</source>
        <translation>The discount is higher than the full price</translation>
    </message>
    <message id="hour_pattern_hint">
        <source>You should follow the pattern -&gt; 15:30</source>
        <translation>You should follow the pattern -&gt; 15:30</translation>
    </message>
    <message id="subscription_types">
        <source>Subscription types</source>
        <translation>Subscription types</translation>
    </message>
    <message id="no_subscriptions_stored">
        <source>You don't have any subscriptions stored.
Create a new subscription now.
</source>
        <translation>You don't have any subscriptions stored.
Create a new subscription now.
</translation>
    </message>
    <message id="access">
        <source>Access</source>
        <translation>Access</translation>
    </message>
    <message id="age_restriction">
        <source>Age restriction</source>
        <translation>Age restriction</translation>
    </message>
    <message id="full_time">
        <source>Full time</source>
        <translation>Full time</translation>
    </message>
    <message id="limited_access">
        <source>Limited access</source>
        <translation>Limited access</translation>
    </message>
    <message id="discount">
        <source>Discount</source>
        <translation>Discount</translation>
    </message>
    <!-- Member register and member details -->
    <message id="address">
        <source>Address</source>
        <translation>Address</translation>
    </message>
    <message id="job">
        <source>Job</source>
        <translation>Job</translation>
    </message>
    <message id="last_check_in">
        <source>Last check in</source>
        <translation>Last check in</translation>
    </message>
    <message id="date_of_registration">
        <source>Date of registration</source>
        <translation>Date of registration</translation>
    </message>
    <message id="partner_email">
        <source>Partner email</source>
        <translation>Partner email</translation>
    </message>
    <message id="children">
        <source>Children</source>
        <translation>Children</translation>
    </message>
    <message id="send_email">
        <source>Send email</source>
        <translation>Send email</translation>
    </message>
    <message id="bulk_email_to_inactive_members_description">
        <source>Send a bulk email to inactive members from this gym.</source>
        <translation>Send a bulk email to inactive members from this gym.</translation>
    </message>
    <message id="content">
        <source>Content</source>
        <translation>Content</translation>
    </message>
    <message id="gym_access">
        <source>Gym access</source>
        <translation>Gym access</translation>
    </message>
    <message id="members_list">
        <source>Members list</source>
        <translation>Members list</translation>
    </message>
    <message id="statistics">
        <source>Statistics</source>
        <translation>Statistics</translation>
    </message>
    <message id="cannot_find_members">
        <source>Cannot find members</source>
        <translation>Cannot find members</translation>
    </message>
    <message id="user_details">
        <source>User details</source>
        <translation>User details</translation>
    </message>
    <message id="payments">
        <source>Payments</source>
        <translation>Payments</translation>
    </message>
    <message id="remove_member">
        <source>Remove Member</source>
        <translation>Remove Member</translation>
    </message>
    <message id="paid_until">
        <source>Paid until</source>
        <translation>Paid until</translation>
    </message>
    <message id="payment_overdue_for_member">
        <source>Payment is overdue for this member.</source>
        <translation>Payment is overdue for this member.</translation>
    </message>
    <message id="notice">
        <source>Notice</source>
        <translation>Notice</translation>
    </message>
    <message id="member_still_has_valid_subscription">
        <source>This member still have a valid subscription.
Please update after it's expired.</source>
        <translation>This member still have a valid subscription.
Please update after it's expired.</translation>
    </message>
    <message id="change_anyway">
        <source>Change anyway</source>
        <translation>Change anyway</translation>
    </message>
    <message id="delete_member_confirmation">
        <source>Are you sure you want to delete this member?</source>
        <translation>Are you sure you want to delete this member?</translation>
    </message>
    <message id="subscription">
        <source>Subscription</source>
        <translation>Subscription</translation>
    </message>
    <message id="payment_history">
        <source>Payment history</source>
        <translation>Payment history</translation>
    </message>
    <message id="show_less">
        <source>Show less</source>
        <translation>Show less</translation>
    </message>
    <message id="show_more">
        <source>Show more</source>
        <translation>Show more</translation>
    </message>
    <message id="payment_date">
        <source>Payment date</source>
        <translation>Payment date</translation>
    </message>
    <message id="place_of_payment">
        <source>Place of payment</source>
        <translation>Place of payment</translation>
    </message>
    <message id="type_of_payment">
        <source>Type of payment</source>
        <translation>Type of payment</translation>
    </message>
    <message id="no_expiring_subscriptions">
        <source>There are no expiring subscriptions to display right now.</source>
        <translation>There are no expiring subscriptions to display right now.</translation>
    </message>
    <message id="no_inactive_members">
        <source>There are no inactive members to display right now.</source>
        <translation>There are no inactive members to display right now.</translation>
    </message>
    <message id="upcoming_birthdays">
        <source>Upcoming birthdays</source>
        <translation>Upcoming birthdays</translation>
    </message>
    <message id="expiring_subscriptions">
        <source>Expiring subscriptions</source>
        <translation>Expiring subscriptions</translation>
    </message>
    <message id="active_members">
        <source>Active members</source>
        <translation>Active members</translation>
    </message>
    <message id="inactive_members">
        <source>Inactive members</source>
        <translation>Inactive members</translation>
    </message>
    <message id="best_selling_subscription_insight">
        <source>It seems that the $subscriptionTitle subscription is the best-selling one during this period, accounting for $percentage of the total active members.</source>
        <translation>It seems that the $subscriptionTitle subscription is the best-selling one during this period, accounting for $percentage of the total active members.</translation>
    </message>
    <message id="no_active_membership_statistics">
        <source>There are no active membership statistics to display right now.</source>
        <translation>There are no active membership statistics to display right now.</translation>
    </message>
    <message id="chart_details">
        <source>Chart details</source>
        <translation>Chart details</translation>
    </message>
    <message id="occurrence">
        <source>occurrence</source>
        <translation>occurrence</translation>
    </message>
    <message id="occurrences">
        <source>occurrences</source>
        <translation>occurrences</translation>
    </message>
    <message id="quick_summary">
        <source>Quick Summary</source>
        <translation>Quick Summary</translation>
    </message>
    <message id="number_of_members">
        <source>Number of members</source>
        <translation>Number of members</translation>
    </message>
    <message id="no_upcoming_birthdays">
        <source>There are no upcoming birthdays to display right now.</source>
        <translation>There are no upcoming birthdays to display right now.</translation>
    </message>
    <message id="members_count">
        <source>%1 Members</source>
        <translation>%1 Members</translation>
    </message>
    <!-- A member's gym access -->
    <message id="gym_access_description">
        <source>Use this section to check in the member and manage session adjustments when needed.</source>
        <translation>Use this section to check in the member and manage session adjustments when needed.</translation>
    </message>
    <message id="user_checked_in">
        <source>User checked in</source>
        <translation>User checked in</translation>
    </message>
    <message id="check_in_user">
        <source>Check in user</source>
        <translation>Check in user</translation>
    </message>
    <message id="adjust_sessions">
        <source>Adjust Sessions</source>
        <translation>Adjust Sessions</translation>
    </message>
    <message id="current_user_sessions">
        <source>Current user sessions</source>
        <translation>Current user sessions</translation>
    </message>
    <message id="remove_sessions_question">
        <source>Do you want to remove sessions?</source>
        <translation>Do you want to remove sessions?</translation>
    </message>
    <message id="remove_sessions">
        <source>Remove sessions</source>
        <translation>Remove sessions</translation>
    </message>
    <message id="add_sessions">
        <source>Add sessions</source>
        <translation>Add sessions</translation>
    </message>
    <!-- A member's payment -->
    <message id="extend_current_payment">
        <source>Extend current payment</source>
        <translation>Extend current payment</translation>
    </message>
    <message id="select_period_warning">
        <source>Please make sure you select the period.</source>
        <translation>Please make sure you select the period.</translation>
    </message>
    <message id="subscription_requires_partner_or_child">
        <source>It seems that this subscription requires a partner email or a child name, please return to the user details and update the respective section.</source>
        <translation>It seems that this subscription requires a partner email or a child name, please return to the user details and update the respective section.</translation>
    </message>
    <!-- A member's access history -->
    <message id="no_member_check_ins">
        <source>This user doesn't have any check-ins right now. Please check back later</source>
        <translation>This user doesn't have any check-ins right now. Please check back later</translation>
    </message>
    <!-- Check-ins of the day and access history by day -->
    <message id="access_history_search_description">
        <source>This section can be used to search in gym access history. Please make sure you select the date below</source>
        <translation>This section can be used to search in gym access history. Please make sure you select the date below</translation>
    </message>
    <message id="date">
        <source>Date</source>
        <translation>Date</translation>
    </message>
    <message id="select_date">
        <source>Select date</source>
        <translation>Select date</translation>
    </message>
    <message id="no_matching_data">
        <source>There's no matching data</source>
        <translation>There's no matching data</translation>
    </message>
    <message id="feature_disabled_by_main_administrator">
        <source>This feature is disabled for you by the main administrator</source>
        <translation>This feature is disabled for you by the main administrator</translation>
    </message>
    <message id="no_user_checked_in_today">
        <source>There's no user checked in today.</source>
        <translation>There's no user checked in today.</translation>
    </message>
    <message id="active_users_today">
        <source>Active users today</source>
        <translation>Active users today</translation>
    </message>
    <!-- Sales history and statistics -->
    <message id="quantity">
        <source>Quantity</source>
        <translation>Quantity</translation>
    </message>
    <message id="previous">
        <source>Previous</source>
        <translation>Previous</translation>
    </message>
    <message id="next">
        <source>Next</source>
        <translation>Next</translation>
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
        <translation>Other</translation>
    </message>
    <message id="feature_disabled_for_account">
        <source>This feature is disabled for your account</source>
        <translation>This feature is disabled for your account</translation>
    </message>
    <message id="all_days">
        <source>All days</source>
        <translation>All days</translation>
    </message>
    <message id="transactions">
        <source>Transactions</source>
        <translation>Transactions</translation>
    </message>
    <message id="all">
        <source>All</source>
        <translation>All</translation>
    </message>
    <message id="of">
        <source>of</source>
        <translation>of</translation>
    </message>
    <message id="search_by_customer_or_subscription">
        <source>Search by customer or subscription...</source>
        <translation>Search by customer or subscription...</translation>
    </message>
    <message id="amount">
        <source>Amount</source>
        <translation>Amount</translation>
    </message>
    <message id="sales_total">
        <source>Sales total</source>
        <translation>Sales total</translation>
    </message>
    <message id="card_sales">
        <source>Card sales</source>
        <translation>Card sales</translation>
    </message>
    <message id="cash_sales">
        <source>Cash sales</source>
        <translation>Cash sales</translation>
    </message>
    <message id="other_sales">
        <source>Other sales</source>
        <translation>Other sales</translation>
    </message>
    <message id="no_sales">
        <source>Currently you don't have any sales.
Please come back later.</source>
        <translation>Currently you don't have any sales.
Please come back later.</translation>
    </message>
    <message id="sales_analytics">
        <source>Sales Analytics</source>
        <translation>Sales Analytics</translation>
    </message>
    <message id="track_subscription_sales_and_payment_methods">
        <source>Track subscription sales and payment methods</source>
        <translation>Track subscription sales and payment methods</translation>
    </message>
    <message id="top_selling">
        <source>Top Selling</source>
        <translation>Top Selling</translation>
    </message>
    <message id="is_leading_with">
        <source> is leading with </source>
        <translation> is leading with </translation>
    </message>
    <message id="sales_this_month">
        <source> sales this month</source>
        <translation> sales this month</translation>
    </message>
    <!-- Point of sale -->
    <message id="product_name">
        <source>Product name</source>
        <translation>Product name</translation>
    </message>
    <message id="no_products_yet">
        <source>You don't have any products yet. Please add products using 'Add product' section.</source>
        <translation>You don't have any products yet. Please add products using 'Add product' section.</translation>
    </message>
    <message id="cart">
        <source>Cart</source>
        <translation>Cart</translation>
    </message>
    <message id="total">
        <source>Total</source>
        <translation>Total</translation>
    </message>
    <message id="cart_is_empty">
        <source>Cart is empty</source>
        <translation>Cart is empty</translation>
    </message>
    <message id="add_products_to_get_started">
        <source>Add products to get started</source>
        <translation>Add products to get started</translation>
    </message>
    <message id="receipt_not_prepared_message">
        <source>The receipt could not be written, so the sale was not stored. Check the receipt folder and press the payment button again.</source>
        <translation>The receipt could not be written, so the sale was not stored. Check the receipt folder and press the payment button again.</translation>
    </message>
    <message id="receipt_not_written_message">
        <source>The sale is stored. Its receipt is kept and goes to the cash register by itself once the receipt folder takes it, so do not ring the sale up by hand.</source>
        <translation>The sale is stored. Its receipt is kept and goes to the cash register by itself once the receipt folder takes it, so do not ring the sale up by hand.</translation>
    </message>
    <message id="receipts_waiting_elsewhere_message">
        <source>Receipts of stored sales wait in %1 until the receipt folder they were made for takes them again. They then go to the cash register by themselves, so do not ring those sales up by hand.</source>
        <translation>Receipts of stored sales wait in %1 until the receipt folder they were made for takes them again. They then go to the cash register by themselves, so do not ring those sales up by hand.</translation>
    </message>
    <message id="receipts_waiting_banner">
        <source>Receipts waiting for the cash register: %1. They go to it by themselves as soon as the receipt folder takes them, so do not ring those sales up by hand.</source>
        <translation>Receipts waiting for the cash register: %1. They go to it by themselves as soon as the receipt folder takes them, so do not ring those sales up by hand.</translation>
    </message>
    <message id="sale_not_stored_message">
        <source>The sale was not stored. Check the connection and press the payment button again.</source>
        <translation>The sale was not stored. Check the connection and press the payment button again.</translation>
    </message>
    <!-- Inventory -->
    <message id="vat_group">
        <source>VAT group</source>
        <translation>VAT group</translation>
    </message>
    <message id="add_product">
        <source>Add product</source>
        <translation>Add product</translation>
    </message>
    <message id="no_vat">
        <source>No VAT</source>
        <translation>No VAT</translation>
    </message>
    <message id="delete_product_confirmation">
        <source>Are you sure you want to delete this product?</source>
        <translation>Are you sure you want to delete this product?</translation>
    </message>
    <message id="total_products">
        <source>Total products</source>
        <translation>Total products</translation>
    </message>
    <message id="low_stock">
        <source>Low stock</source>
        <translation>Low stock</translation>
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
        <translation>The stock changed at another desk: it is now %1. Check the count and save again.</translation>
    </message>
    <!-- Invoices -->
    <message id="digital_certificate">
        <source>Digital Certificate</source>
        <translation>Digital Certificate</translation>
    </message>
    <message id="connected">
        <source>Connected</source>
        <translation>Connected</translation>
    </message>
    <message id="not_connected">
        <source>Not connected</source>
        <translation>Not connected</translation>
    </message>
    <message id="no_invoices">
        <source>Currently you don't have any invoices. Please come back later</source>
        <translation>Currently you don't have any invoices. Please come back later</translation>
    </message>
    <message id="spv_status">
        <source>SPV status</source>
        <translation>SPV status</translation>
    </message>
    <message id="invoice_sent_successfully">
        <source>Invoice sent successfully</source>
        <translation>Invoice sent successfully</translation>
    </message>
    <message id="invoice_not_sent">
        <source>Invoice not sent</source>
        <translation>Invoice not sent</translation>
    </message>
    <message id="download_pdf">
        <source>Download PDF</source>
        <translation>Download PDF</translation>
    </message>
    <message id="select_invoice_to_view_details">
        <source>Select an invoice to view details</source>
        <translation>Select an invoice to view details</translation>
    </message>
    <message id="send_to_spv">
        <source>Send to SPV</source>
        <translation>Send to SPV</translation>
    </message>
    <message id="filter_sales_by_days">
        <source>Filter sales by days</source>
        <translation>Filter sales by days</translation>
    </message>
    <message id="select">
        <source>Select</source>
        <translation>Select</translation>
    </message>
    <message id="cancel_invoice_download_confirmation">
        <source>Are you sure you want to cancel downloading the selected invoices?</source>
        <translation>Are you sure you want to cancel downloading the selected invoices?</translation>
    </message>
    <message id="anaf_index_value">
        <source>ANAF index - %1</source>
        <translation>ANAF index - %1</translation>
    </message>
    <message id="invoice_sent_to_spv_on">
        <source>%1 - Invoice sent to SPV</source>
        <translation>%1 - Invoice sent to SPV</translation>
    </message>
    <message id="invoices_selected_count">
        <source>%1 invoices selected</source>
        <translation>%1 invoices selected</translation>
    </message>
    <message id="sessions_at_most">
        <source>At most %1 sessions.</source>
        <translation>At most %1 sessions.</translation>
    </message>
    <message id="choose_invoices_folder">
        <source>Choose a folder for the invoices</source>
        <translation>Choose a folder for the invoices</translation>
    </message>
    <message id="folder_above">
        <source>Folder above</source>
        <translation>Folder above</translation>
    </message>
    <message id="folder_has_no_subfolders">
        <source>This folder has no sub-folders.</source>
        <translation>This folder has no sub-folders.</translation>
    </message>
    <message id="no_folder_at_path">
        <source>There is no folder at this path.</source>
        <translation>There is no folder at this path.</translation>
    </message>
    <message id="open_folder">
        <source>Open</source>
        <translation>Open</translation>
    </message>
    <!-- Templates: %1 (and %2) are filled in by the view, in each language's order -->
    <message id="character_count">
        <source>%1 / %2 characters</source>
        <translation>%1 / %2 characters</translation>
    </message>
    <message id="apply_discount_of">
        <source>Apply discount of %1</source>
        <translation>Apply discount of %1</translation>
    </message>
    <message id="discount_applied_after_period">
        <source>%1 applied after %2</source>
        <translation>%1 applied after %2</translation>
    </message>
    <message id="price_each">
        <source>%1 each</source>
        <translation>%1 each</translation>
    </message>
    <message id="subscription_period_days">
        <source>%1 days</source>
        <translation>%1 days</translation>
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
